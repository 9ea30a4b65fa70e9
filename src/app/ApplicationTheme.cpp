#include "app/ApplicationTheme.h"

#include <QApplication>

QString ApplicationThemeSheet()
{
    // Frames with the styled-panel shape (6), plain ones and the panels of their own
    // classes alike, only group widgets: the platform style's light panel outline
    // would cross the dark pages. A widget's own sheet still draws the border it names.
    // The duplicate-devices notice is 10 px taller than its background frame; the
    // strip below takes the dialogs' panel colour.
    // Qt's own menus take the dialogs' dark panel, light texts and the accent for what is
    // selected, instead of the platform's light look. Each rule names the widget's own class:
    // a rule that looks at a widget's ancestors would be tried on every widget of the program
    // each time it is polished (Qt's file and colour dialogs carry their own sheet).
    // The program's own combo boxes open their lists as lists, not as menus over the box: the
    // platform style would show every item and ignore the most items a box lets its list show
    // at once. Qt's own boxes (the file dialogs') keep the menu, with its small icons.
    // Tooltips take the menus' dark panel and light text, not the platform's pale yellow.
    return QStringLiteral(
        "QFrame[frameShape=\"6\"]{border:none;}"
        "QComboBox[listPopup=\"true\"]{combobox-popup: 0;}"
        "QuestiondialogB{background-color: rgb(26, 30, 35);}"
        "QMenu{background-color: rgb(26, 30, 35);color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);}"
        "QMenu::item{padding: 4px 24px 4px 12px;background-color: transparent;}"
        "QMenu::item:selected{background-color: rgb(0, 145, 213);color: rgb(255, 255, 255);}"
        "QMenu::item:disabled{color: rgb(110, 116, 124);}"
        "QMenu::separator{height: 1px;margin: 4px 6px;background-color: rgb(60, 66, 75);}"
        "QToolTip{background-color: rgb(26, 30, 35);color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);"
        "padding: 2px;}");
}

void ApplyApplicationTheme()
{
    qApp->setStyleSheet(ApplicationThemeSheet());
}
