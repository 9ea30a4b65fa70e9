#include "app/ApplicationTheme.h"

#include <QApplication>

QString ApplicationThemeSheet()
{
    // Frames with the styled-panel shape (6), plain ones and the panels of their own
    // classes alike, only group widgets: the platform style's light panel outline
    // would cross the dark pages. A widget's own sheet still draws the border it names.
    // The duplicate-devices notice is 10 px taller than its background frame; the
    // strip below takes the dialogs' panel colour.
    return QStringLiteral(
        "QFrame[frameShape=\"6\"]{border:none;}"
        "QuestiondialogB{background-color: rgb(26, 30, 35);}");
}

void ApplyApplicationTheme()
{
    qApp->setStyleSheet(ApplicationThemeSheet());
}
