#pragma once

// Style sheets of the alternative option panels: level check boxes with the LOD
// pictures, the framed number box, the thin slider and a stage colour button.

#include <QString>

class QSlider;
class QSpinBox;

namespace dormant {

// A check box in `colour` whose indicator is <dir>LODCheck.png checked, <dir>LOD.png unchecked.
QString LevelCheckBox(const QString& dir, const QString& colour);
// A read-only number box: text in `colour`, transparent, a 1 px grey frame, also when hovered.
QString FramedNumberBox(const QString& colour);
// The thin slider of the time panels: a 2 px translucent groove, a tall HuaKuai.png handle.
QString ThinSlider(const QString& dir, const QString& colour);
// A stage colour button (<selector>) painted in `colour` ("#rrggbb" or "rgb(r, g, b)").
QString ColourButton(const QString& selector, const QString& colour);

// Gives a time panel's slider (when it has one) the thin slider look and its number
// box the framed look, in the Option colours of Config.ini.
void StyleTimePanel(QSlider* slider, QSpinBox* box);

} // namespace dormant
