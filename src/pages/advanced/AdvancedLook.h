#pragma once

// Sheets and folders shared by the advanced page and its panels.

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace advanced {

// <appdir>/Picture/Advanced/ (with the trailing slash).
QString PictureDir();
// The Option colour LabelColor as "r,g,b".
QString LabelColour();
// An on/off tool button `name` that shows Close.png, and Open.png while checked.
QString SwitchSheet(const QString& name, const QString& dir);
// A check box in the label colour with indicator pictures for its two states.
QString CheckBoxSheet(const QString& dir, const QString& checked, const QString& unchecked);
// The advanced page's panels note these sheets while they are built (SheetAfterBuild); the
// page sets them once its tabs stand.
// A tips icon: the Tips.png picture stretched over the label.
void MakeTipsIcon(QLabel* icon, const QString& dir);
// A title marker: Title.png stretched over the tool button.
void MakeTitleMarker(QAbstractButton* marker, const QString& dir);
// Moves a widget to (x, y); x -1 leaves it where it is.
void MoveTo(QWidget* widget, int x, int y);

} // namespace advanced
