/*
 * Lets the base list handle a key first, then signals only if the current row changed to a valid
 * one.
 */
#include "pages/macro/MacroListWidget.h"

MacroListWidget::MacroListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
}

void MacroListWidget::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex before = currentIndex();
    QListWidget::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        emit CurrentMovedByKey();
}
