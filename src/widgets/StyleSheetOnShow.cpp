/*
 * Holds back a hidden widget's style sheet in a child object that filters the widget's events
 * until a Show comes, then sets the sheet and deletes itself.
 */
#include "widgets/StyleSheetOnShow.h"

#include <QEvent>
#include <QWidget>

void StyleSheetOnShow::Apply(QWidget* widget, const QString& sheet)
{
    // Comes before both branches, so that an older waiting sheet cannot overwrite this one at the
    // next show.
    qDeleteAll(widget->findChildren<StyleSheetOnShow*>(QString(), Qt::FindDirectChildrenOnly));
    if (widget->isVisible())
        widget->setStyleSheet(sheet);
    else
        new StyleSheetOnShow(widget, sheet);
}

StyleSheetOnShow::StyleSheetOnShow(QWidget* widget, const QString& sheet)
    : QObject(widget)
    , sheet_(sheet)
{
    widget->installEventFilter(this);
}

bool StyleSheetOnShow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        static_cast<QWidget*>(watched)->setStyleSheet(sheet_);
        deleteLater();
    }
    return false;
}
