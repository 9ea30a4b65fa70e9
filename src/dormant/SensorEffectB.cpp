/*
 * Lets the user pick one of three light effects and set its speed and brightness. A click goes
 * through EffectClicked, which shows the controls that suit the effect and then writes it; the
 * sliders copy their value into a number box and write it. Hosts fill the panel through ShowEffect
 * and the setters, of which the slider setters do run the value handlers. Writes depend on
 * UserMayEdit and the page's refresh flag.
 */
#include "dormant/SensorEffectB.h"
#include "ui_SensorEffectB.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QSignalBlocker>

SensorEffectB::SensorEffectB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorEffectB>())
{
    ui->setupUi(this);
    // The array is ordered by effect number, not by widget name: MM3 is effect 0, MM1 is 1 and MM2
    // is 2. The click slots below use the same mapping.
    Effects = {ui->MM3, ui->MM1, ui->MM2};
    const QString dir = StyleSheets::PictureDir(QStringLiteral("Sensor"));
    const QString colour = StyleSheets::OptionColour("LabelColor");
    for (QLabel* caption : {ui->label, ui->label_14, ui->label_15})
        caption->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    const QString levelLook = dormant::LevelCheckBox(dir, colour);
    auto* group = new QButtonGroup(this);
    for (QCheckBox* box : Effects) {
        box->setStyleSheet(levelLook);
        group->addButton(box);
    }
    const QString slider = StyleSheets::SliderStyleSheet(dir);
    ui->SpeedH->setStyleSheet(slider);
    ui->LightH->setStyleSheet(slider);
    ui->SpeedSpinBox->setStyleSheet(StyleSheets::ValueBox(colour));
    ui->LightSpinBox->setStyleSheet(StyleSheets::ValueBox(colour));
}

SensorEffectB::~SensorEffectB() = default;

void SensorEffectB::ShowEffect(int effect)
{
    if (!dormant::RowsOfEffect(effect))
        return;
    const QSignalBlocker speed(ui->SpeedH);
    const QSignalBlocker light(ui->LightH);
    // Checking a box from code emits toggled but not clicked, so EffectClicked does not run and
    // the rows have to be updated here.
    Effects[size_t(effect)]->setChecked(true);
    ShowRows(effect);
}

void SensorEffectB::ShowRows(int effect)
{
    const std::optional<dormant::EffectRows> rows = dormant::RowsOfEffect(effect);
    if (!rows)
        return;
    ui->SpeedH->setVisible(rows->Speed);
    ui->SpeedSpinBox->setVisible(rows->Speed);
    // Each line stands in for a hidden pair of controls. With Speed false and Brightness true,
    // line replaces the speed slider and its number, while line_2 stays hidden.
    ui->line->setVisible(!rows->Speed);
    ui->LightH->setVisible(rows->Brightness);
    ui->LightSpinBox->setVisible(rows->Brightness);
    ui->line_2->setVisible(!rows->Brightness);
}

void SensorEffectB::SetEffectItemText(int index, const QString& text)
{
    if (index >= 0 && index < int(Effects.size()))
        Effects[size_t(index)]->setText(text);
}

void SensorEffectB::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorEffectB::SetSpeedLabelText(const QString& text)
{
    ui->label_14->setText(text);
}

void SensorEffectB::SetBrightnessLabelText(const QString& text)
{
    ui->label_15->setText(text);
}

void SensorEffectB::SetSpeed(int value)
{
    ui->SpeedH->setValue(value);
}

void SensorEffectB::SetBrightnessLevel(int level)
{
    ui->LightH->setValue(level);
}

void SensorEffectB::SetSlidersEnabled(bool enabled)
{
    ui->SpeedH->setEnabled(enabled);
    ui->LightH->setEnabled(enabled);
}

void SensorEffectB::EffectClicked(int effect, bool checked)
{
    if (!checked)
        return;
    ShowRows(effect);
    // The rows change even when writing is not allowed, so the panel matches the checked box.
    if (UserMayEdit(g_sensorPageRefreshing))
        SetDpiLightEffect(effect);
}

void SensorEffectB::on_MM1_clicked(bool checked)
{
    EffectClicked(1, checked);
}

void SensorEffectB::on_MM2_clicked(bool checked)
{
    EffectClicked(2, checked);
}

void SensorEffectB::on_MM3_clicked(bool checked)
{
    EffectClicked(0, checked);
}

void SensorEffectB::on_SpeedH_valueChanged(int value)
{
    // Runs for changes from code too, so the number stays in step even when the write is held
    // back.
    ui->SpeedSpinBox->setValue(value);
    if (UserMayEdit(g_sensorPageRefreshing))
        SetDpiLightSpeed(quint8(value));
}

void SensorEffectB::on_LightH_valueChanged(int value)
{
    ui->LightSpinBox->setValue(value);
    if (UserMayEdit(g_sensorPageRefreshing))
        SetDpiLightBrightness(quint8(light::DpiBrightnessCode(value)));
}

void SensorEffectB::on_SpeedH_sliderMoved(int position)
{
    // Qt emits sliderMoved during a drag even with tracking off, so the number can follow the
    // handle without a write.
    ui->SpeedSpinBox->setValue(position);
}

void SensorEffectB::on_LightH_sliderMoved(int position)
{
    ui->LightSpinBox->setValue(position);
}
