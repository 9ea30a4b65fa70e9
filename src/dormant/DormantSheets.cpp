/*
 * Builds Qt style sheet text by joining fixed rules with a picture folder and a colour; only
 * StyleTimePanel touches widgets. File names are appended directly to the folder, so it has to end
 * with its separator. The slider builders put the colour inside rgb(...) and need bare components
 * such as "0, 128, 255", while ColourButton inserts a complete colour.
 */
#include "dormant/DormantSheets.h"

#include "widgets/StyleSheets.h"

#include <QSlider>
#include <QSpinBox>

namespace dormant {

QString LevelCheckBox(const QString& dir, const QString& colour)
{
    return StyleSheets::TextColour(QStringLiteral("QCheckBox"), colour)
           + QStringLiteral("QCheckBox::indicator:checked {image: url(") + dir
           + QStringLiteral("LODCheck.png);}QCheckBox::indicator:unchecked {image: url(") + dir
           + QStringLiteral("LOD.png);}");
}

QString FramedNumberBox(const QString& colour)
{
    // One look serves both the normal and the hover rule, so the frame does not change under the
    // pointer.
    const QString look = QStringLiteral("{") + StyleSheets::ColourRule(colour)
                         + QStringLiteral("background-color: transparent;border: 1px solid gray;}");
    return QStringLiteral("QSpinBox") + look + QStringLiteral("QSpinBox:hover") + look;
}

QString ThinSlider(const QString& dir, const QString& colour)
{
    // The negative margins let the tall handle extend above and below the 2 px groove.
    return QStringLiteral(
               "QSlider::groove:horizontal{border: 0px;border-radius: 6px;height: 2px;background: rgba(0, 0, 0, 50);}"
               "QSlider::handle:horizontal{width: 5px;height: 50px;margin-top: -20px;margin-bottom: -20px;"
               "border-image: url(")
           + dir + QStringLiteral("HuaKuai.png);}QSlider::sub-page:horizontal{background-color: rgb(") + colour
           + QStringLiteral(");}QSlider::add-page:horizontal{background-color: rgb(255, 255, 255);}");
}

QString HandleSlider(const QString& dir, const QString& colour)
{
    return QStringLiteral(
               "QSlider::groove:horizontal{background: white;height: 5px;border-radius: 2px;}"
               "QSlider::handle:horizontal{width: 6px;height: 18px;margin: -7px 0;border-image: url(")
           + dir + QStringLiteral("Slider.png);}QSlider::sub-page:horizontal{background: rgb(") + colour
           + QStringLiteral(");}QSlider::add-page:horizontal{background: white;}");
}

// Only the normal picture is swapped: "Close.png" does not occur within "CloseHover.png" or
// "CloseClick.png", so the replacement leaves those names as they are.
QString ScreenCloseButton(const QString& dir)
{
    // The close picture keeps the hover and pressed pictures of the "Close" set.
    return StyleSheets::PictureButton(dir, QStringLiteral("Close"))
        .replace(QStringLiteral("Close.png"), QStringLiteral("CloseButton.png"));
}

QString ColourButton(const QString& selector, const QString& colour)
{
    return selector
           + QStringLiteral(
               "{border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;"
               "background-color:")
           + colour + QStringLiteral(";}");
}

// The slider may be null, as for a panel that has only step buttons; the box is used without a
// test and has to exist.
void StyleTimePanel(QSlider* slider, QSpinBox* box)
{
    box->setStyleSheet(FramedNumberBox(StyleSheets::OptionColour("LinEditColorSecond")));
    if (slider)
        slider->setStyleSheet(
            ThinSlider(StyleSheets::PictureDir(QStringLiteral("Sensor")), StyleSheets::OptionColour("SliderColor")));
}

} // namespace dormant
