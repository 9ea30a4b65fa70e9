#include "app/ApplicationTheme.h"

#include <QApplication>

QString ApplicationThemeSheet()
{
    // The program's own combo boxes open their lists as lists, not as menus over the box: the
    // platform style would show every item and ignore the most items a box lets its list show
    // at once. The one rule names the property that only the program's boxes carry, so it is
    // tried on a widget alone and reaches none of Qt's own: the dialogs, menus, tooltips and
    // scroll bars that Qt draws stay as the platform's style draws them.
    return QStringLiteral("QComboBox[listPopup=\"true\"]{combobox-popup: 0;}");
}

void ApplyApplicationTheme()
{
    qApp->setStyleSheet(ApplicationThemeSheet());
}
