#pragma once

// The button page's macro list as a user reaches it: the chooser's macro page shown, the
// button of one macro found among those the list made.

#include <QScrollArea>
#include <QStackedWidget>
#include <QString>
#include <QToolButton>
#include <QWidget>

// Shows the macro list of the button page `page` and gives the button of `macro`; null when
// the page or the macro's button is missing.
inline QToolButton* MacroChooserButton(QWidget* page, const QString& macro)
{
    auto* pages = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"));
    auto* macros = page->findChild<QWidget*>(QStringLiteral("page_5"));
    auto* list = page->findChild<QScrollArea*>(QStringLiteral("scrollArea_7"));
    if (!pages || !macros || !list || !list->widget())
        return nullptr;
    pages->setCurrentWidget(macros);
    for (QToolButton* button : list->widget()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text() == macro)
            return button;
    }
    return nullptr;
}
