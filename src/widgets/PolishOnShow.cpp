/*
 * Takes back the polish requests Qt has posted to a window and its descendants but not yet
 * delivered.
 */
#include "widgets/PolishOnShow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void PolishOnShow(QWidget* window)
{
    QCoreApplication::removePostedEvents(window, QEvent::PolishRequest);
    for (QWidget* widget : window->findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
}
