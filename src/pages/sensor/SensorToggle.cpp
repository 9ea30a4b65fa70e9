/*
 * Drives an on/off option panel for a derived class that supplies the form and the setter. The
 * derived constructor calls setupUi and then Attach; until then the widget pointers are null and
 * no other method may be called. A click reaches Clicked, which writes through the setter and
 * undoes the picture on failure, while SetChecked changes the picture alone.
 */
#include "pages/sensor/SensorToggle.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"
#include "widgets/TipsIcon.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
constexpr int TipsIconY = 3;
}

SensorToggle::SensorToggle(QWidget* parent, Setter setter, const sensor::ToggleTipsX& tipsPlaces)
    : QFrame(parent)
    , setter_(setter)
    , tipsPlaces_(tipsPlaces)
    , PicturePath(PagePictures::Dir(QStringLiteral("Sensor")))
{
}

void SensorToggle::Attach(QToolButton* toggle, QLabel* caption, QLabel* tips)
{
    toggle_ = toggle;
    caption_ = caption;
    tips_ = tips;
    caption_->setStyleSheet(StyleSheets::TextColour(
        QStringLiteral("QLabel"),
        ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"))));
    // The object name serves as the style selector, so it must be set before Attach; setupUi does
    // that.
    const QString id = QLatin1Char('#') + toggle_->objectName();
    toggle_->setStyleSheet(StyleSheets::CentredPicture(id, PicturePath + QStringLiteral("Close.png"),
                                                       QStringLiteral("color: rgb(255, 255, 255);"))
                           + id + QStringLiteral(":checked {background-image: url(") + PicturePath
                           + QStringLiteral("Open.png);}"));
    tips_->setStyleSheet(StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Tips.png")));
}

void SensorToggle::SetChecked(bool on)
{
    // This does not emit clicked, so a state read from the device is not written back.
    toggle_->setChecked(on);
}

void SensorToggle::SetTitleText(const QString& text)
{
    caption_->setText(text);
}

void SensorToggle::SetTipsText(const QString& text)
{
    tips_->setToolTip(text);
}

void SensorToggle::PlaceTipsIcon()
{
    // At its place for the language, or past the caption's text where the text reaches it.
    if (const std::optional<int> x = sensor::TogglePanelTipsX(g_languageCode, tipsPlaces_))
        tips_->move(TipsIconClearX(caption_, *x), TipsIconY);
}

void SensorToggle::Clicked(bool checked)
{
    if (!g_userEditEnabled)
        return;
    if (setter_(checked ? 1 : 0))
        return;
    // Qt flipped the toggle before the click arrived, so a refused "on" is set to off again; the
    // blocker keeps listeners of toggled from seeing this as another change.
    const QSignalBlocker blocker(toggle_);
    toggle_->setChecked(!checked);
}
