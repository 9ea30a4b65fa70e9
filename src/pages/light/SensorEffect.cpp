/*
 * Shows and edits the DPI light: an effect combo with a speed and a brightness row, of which the
 * effect decides what is visible. User changes go through the SetDpiLight functions while the
 * sensor page's edit gate is open, and LastEffect keeps the effect to return to when one is
 * refused. The public setters fill the panel without sending, by blocking the control they change.
 * Captions and item texts are handed in from outside, as this class listens to no language signal.
 */
#include "pages/light/SensorEffect.h"

#include "ui_SensorEffect.h"

#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "pages/light/LightSliders.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

SensorEffect::SensorEffect(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::SensorEffect)
{
    ui->setupUi(this);
    PicturePath = PagePictures::Dir(QStringLiteral("Sensor"));
    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString label = config->ColorText(option, QStringLiteral("LabelColor"));
    const QString select = config->ColorText(option, QStringLiteral("ComboxSelectColor"));

    SheetAfterBuild::Note(ui->TitleButton_3, StyleSheets::Background(QStringLiteral("#TitleButton_3"),
                                                                     PicturePath + QStringLiteral("Title.png")));
    for (QLabel* caption : {ui->label, ui->label_14, ui->label_15})
        SheetAfterBuild::Note(caption, StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    SheetAfterBuild::Note(
        ui->Model, StyleSheets::Combo(PicturePath, config->ColorText(option, QStringLiteral("ComboxTextColor")),
                                      config->ColorText(option, QStringLiteral("ComboxBackGroundColor")), select));
    ui->Model->SetPopupSheet(StyleSheets::ComboPopup(select));
    const QString slider = StyleSheets::Slider(PicturePath, config->ColorText(option, QStringLiteral("SliderColor")));
    SheetAfterBuild::Note(ui->SpeedH, slider);
    SheetAfterBuild::Note(ui->LightH, slider);
    SheetAfterBuild::Note(ui->SpeedSpinBox, StyleSheets::ValueBox(label));
    SheetAfterBuild::Note(ui->LightSpinBox, StyleSheets::ValueBox(label));
    for (QFrame* line : {ui->line, ui->line_2})
        SheetAfterBuild::Note(line, StyleSheets::SeparatorLine());
}

SensorEffect::~SensorEffect()
{
    delete ui;
}

void SensorEffect::ShowEffect(int effect)
{
    {
        const QSignalBlocker blocker(ui->Model);
        // An effect without an item clears the selection: with three items, 7 gives index -1.
        ui->Model->setCurrentIndex(effect >= 0 && effect < ui->Model->count() ? effect : -1);
    }
    // The value is kept as given, even when the combo could not show it.
    LastEffect = effect;
    const QSignalBlocker speed(ui->SpeedH);
    const QSignalBlocker light(ui->LightH);
    // The blocked combo did not run its slot, so the rows are switched directly.
    ShowRows(effect);
}

void SensorEffect::ShowRows(int effect)
{
    // An effect outside 0 to 2 leaves the rows as they were.
    if (effect < 0 || effect > 2)
        return;
    // Effect 2 shows the speed row and effect 1 the brightness row; effect 0 shows neither. A
    // separator line takes the place of each hidden row.
    const bool speed = effect == 2;
    const bool brightness = effect == 1;
    ui->SpeedH->setVisible(speed);
    ui->SpeedSpinBox->setVisible(speed);
    ui->line->setVisible(!speed);
    ui->LightH->setVisible(brightness);
    ui->LightSpinBox->setVisible(brightness);
    ui->line_2->setVisible(!brightness);
}

void SensorEffect::SetSpeed(int value)
{
    // The blocked slider neither sends nor updates its number box, which is why the box is set
    // separately.
    const QSignalBlocker blocker(ui->SpeedH);
    ui->SpeedH->setValue(value);
    ui->SpeedSpinBox->setValue(value);
}

void SensorEffect::SetBrightnessLevel(int level)
{
    // Takes the level shown on the slider, not the code that on_LightH_valueChanged makes from it
    // for the device.
    const QSignalBlocker blocker(ui->LightH);
    ui->LightH->setValue(level);
    ui->LightSpinBox->setValue(level);
}

void SensorEffect::SetSlidersEnabled(bool enabled)
{
    ui->SpeedH->setEnabled(enabled);
    ui->LightH->setEnabled(enabled);
}

void SensorEffect::EnableSliders()
{
    for (QSlider* slider : {ui->SpeedH, ui->LightH}) {
        slider->setEnabled(true);
        // blockSignals keeps no count, so this lifts a block whoever set it; SetSlidersEnabled
        // changes only the enabled state.
        slider->blockSignals(false);
    }
}

void SensorEffect::SetModelItemText(int index, const QString& text)
{
    // QComboBox ignores an index that has no item, and a new text does not change the selection.
    ui->Model->setItemText(index, text);
}

void SensorEffect::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorEffect::SetSpeedLabelText(const QString& text)
{
    ui->label_14->setText(text);
}

void SensorEffect::SetBrightnessLabelText(const QString& text)
{
    ui->label_15->setText(text);
}

void SensorEffect::on_Model_currentIndexChanged(int index)
{
    // The flag is the sensor page's, not the light page's g_lightPageRefreshing.
    if (UserMayEdit(g_sensorPageRefreshing)) {
        if (!SetDpiLightEffect(index)) {
            // LastEffect still holds the previous effect here, so it must not be updated before
            // the answer. ShowEffect blocks the combo, so going back does not send again.
            ShowEffect(LastEffect);
            return;
        }
        LastEffect = index;
    }
    // Runs with the gate closed too; the rows then follow the combo while LastEffect stays as it
    // is.
    ShowRows(index);
}

void SensorEffect::on_LightH_valueChanged(int value)
{
    // Slider and number box stay in levels; only the setter receives the converted code.
    const int code = light::DpiBrightnessCode(value);
    light::SliderValueChanged(ui->LightH, ui->LightSpinBox, value, UserMayEdit(g_sensorPageRefreshing),
                              [code] { return SetDpiLightBrightness(quint8(code)); });
}

void SensorEffect::on_SpeedH_valueChanged(int value)
{
    // Speed needs no conversion: the slider value itself is passed on as a byte.
    light::SliderValueChanged(ui->SpeedH, ui->SpeedSpinBox, value, UserMayEdit(g_sensorPageRefreshing),
                              [value] { return SetDpiLightSpeed(quint8(value)); });
}

void SensorEffect::on_LightH_sliderMoved(int position)
{
    // No setter is handed over for a drag; the calls that can send are in the valueChanged slots.
    light::SliderDragged(ui->LightH, ui->LightSpinBox, position);
}

void SensorEffect::on_SpeedH_sliderMoved(int position)
{
    light::SliderDragged(ui->SpeedH, ui->SpeedSpinBox, position);
}
