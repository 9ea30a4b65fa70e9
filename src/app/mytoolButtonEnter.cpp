/*
 * Refreshes a home tile when the pointer enters its button, finding the tile by objectName.
 */
#include "app/mytoolButtonEnter.h"

#include "app/HomeTiles.h"

mytoolButtonEnter::mytoolButtonEnter(QWidget* parent)
    : QToolButton(parent)
{
}

void mytoolButtonEnter::enterEvent(QEvent*)
{
    UpdateDeviceTile(TileIndexFromName(objectName()));
}

void mytoolButtonEnter::leaveEvent(QEvent*)
{
}
