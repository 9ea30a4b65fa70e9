#pragma once

// Style sheets of the alternative option panels: level check boxes with the LOD
// pictures, the framed number box, the thin slider and a stage colour button; and the
// window flags, slider and close button of the dormant frameless dialogs.

#include <QString>
#include <Qt>

class QSlider;
class QSpinBox;

namespace dormant {

// The window flags of the program's small frameless dialogs.
constexpr Qt::WindowFlags DialogFlags = Qt::SubWindow | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;

// A check box in `colour` whose indicator is <dir>LODCheck.png checked, <dir>LOD.png unchecked.
QString LevelCheckBox(const QString& dir, const QString& colour);
// A read-only number box: text in `colour`, transparent, a 1 px grey frame, also when hovered.
QString FramedNumberBox(const QString& colour);
// The thin slider of the time panels: a 2 px translucent groove, a tall HuaKuai.png handle.
QString ThinSlider(const QString& dir, const QString& colour);
// The screen dialogs' slider: a white 5 px groove, the 6 x 18 <dir>Slider.png handle, the
// part left of the handle in `colour`, the rest white.
QString HandleSlider(const QString& dir, const QString& colour);
// The screen dialogs' close button: <dir>CloseButton.png, CloseHover.png, CloseClick.png.
QString ScreenCloseButton(const QString& dir);
// A stage colour button (<selector>) painted in `colour` ("#rrggbb" or "rgb(r, g, b)").
QString ColourButton(const QString& selector, const QString& colour);

// Gives a time panel's slider (when it has one) the thin slider look and its number
// box the framed look, in the Option colours of Config.ini.
void StyleTimePanel(QSlider* slider, QSpinBox* box);

} // namespace dormant
