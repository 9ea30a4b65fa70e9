/*
 * Edits the trigger, rapid-trigger, sound and vibration settings of one or both main keys.
 * Choosing a key in comboBoxRL loads its values from the flash snapshot with the value controls'
 * signals blocked, so showing writes nothing. A combo box or slider slot then writes through a
 * setter with Key() and sets its twin, again blocked, so one change leads to one write. A refused
 * slider write reloads the key's values. The three tool buttons change the controls with signals
 * active and leave the writing to the same slots.
 */
#include "pages/advanced/TouchKeySet.h"

#include "ui_TouchKeySet.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/advanced/AdvancedLook.h"
#include "widgets/MyConmboBox.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/SliderPress.h"
#include "widgets/StyleSheets.h"

#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Blocks the signals of a set of widgets for its lifetime.
class SignalsBlocked {
public:
    // Each QSignalBlocker restores the state it found, so a nested set leaves widgets blocked by
    // an outer one still blocked; SlotTouchkey relies on this.
    explicit SignalsBlocked(const std::vector<QWidget*>& widgets)
    {
        blockers_.reserve(widgets.size());
        for (QWidget* widget : widgets)
            blockers_.emplace_back(widget);
    }

private:
    std::vector<QSignalBlocker> blockers_;
};

// Shows `value` in a twin control without its signals.
template <typename Control, typename Setter>
void ShowInTwin(Control* twin, Setter set, int value)
{
    // Without the block the twin's own slot would write the same setting a second time.
    const QSignalBlocker blocker(twin);
    (twin->*set)(value);
}

} // namespace

TouchKeySet::TouchKeySet(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::TouchKeySet)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    const QString colour = advanced::LabelColour();
    for (QLabel* label : {ui->label_7, ui->label_8, ui->label_9, ui->label, ui->label_10, ui->label_11, ui->label_12})
        SheetAfterBuild::Note(label, StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    SheetAfterBuild::Note(ui->label_2, QStringLiteral("QLabel{color: rgb(255, 255, 255);}"));
    advanced::MakeTitleMarker(ui->TitleButton_4, PicturePath);
    SheetAfterBuild::Note(ui->label_3,
                          StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Down.png")));
    SheetAfterBuild::Note(ui->label_4,
                          StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Up.png")));
    const QString combo = StyleSheets::ComboStyleSheet(PicturePath, false);
    SheetAfterBuild::Note(ui->comboBoxRL, combo);
    for (MyConmboBox* box : {ui->comboBox, ui->comboBox_2, ui->comboBox_3}) {
        SheetAfterBuild::Note(box, combo);
        box->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
        box->setMaxVisibleItems(5);
    }
    const QString slider = StyleSheets::SliderStyleSheet(PicturePath);
    for (QSlider* bar : {ui->horizontalLight_2, ui->horizontalLight_3, ui->horizontalLight_4})
        SheetAfterBuild::Note(bar, slider);
    // The sliders' scale marks.
    for (QFrame* mark : findChildren<QFrame*>(QRegularExpression(QStringLiteral("^line(_\\d+)?$"))))
        SheetAfterBuild::Note(mark, QStringLiteral("background-color: rgb(206, 105, 0);"));
    SheetAfterBuild::Note(ui->StraightLine_2, advanced::SwitchSheet(QStringLiteral("StraightLine_2"), PicturePath));
    SheetAfterBuild::Note(ui->StraightLine_3, advanced::SwitchSheet(QStringLiteral("StraightLine_3"), PicturePath));
    for (QToolButton* button : {ui->toolButton_4, ui->toolButton_5, ui->toolButton_6})
        SheetAfterBuild::Note(button, QStringLiteral("QToolButton{border:0px;") + StyleSheets::ColourRule(colour)
                                          + QStringLiteral("border-image: url(") + PicturePath
                                          + QStringLiteral("Res.png);}QToolButton:hover{border-image: url(")
                                          + PicturePath + QStringLiteral("ResHover.png);}"));
    PostMsg::Connect(&PostMsg::SigTouchkey, this, &TouchKeySet::SlotTouchkey);
}

TouchKeySet::~TouchKeySet()
{
    delete ui;
}

int TouchKeySet::Key() const
{
    return ui->comboBoxRL->currentIndex();
}

std::vector<QWidget*> TouchKeySet::ValueControls() const
{
    // comboBoxRL is left out: it picks the key and holds no setting, so its signal stays active
    // while these are blocked.
    return {ui->comboBox,          ui->comboBox_2,        ui->comboBox_3,     ui->horizontalLight_2,
            ui->horizontalLight_3, ui->horizontalLight_4, ui->StraightLine_2, ui->StraightLine_3};
}

void TouchKeySet::SetRapidControlsEnabled(bool enabled)
{
    ui->comboBox_2->setEnabled(enabled);
    ui->horizontalLight_3->setEnabled(enabled);
}

void TouchKeySet::SliderChanged(QSlider* slider, const std::function<bool()>& write, QComboBox* twin, int twinIndex)
{
    if (SliderPress::Attempt(slider, write)) {
        ShowInTwin(twin, &QComboBox::setCurrentIndex, twinIndex);
        return;
    }
    // Called directly, as the key has not changed and no signal would come; it reloads the slider
    // and its twin from the snapshot.
    on_comboBoxRL_currentIndexChanged(Key());
}

void TouchKeySet::on_comboBoxRL_currentIndexChanged(int index)
{
    if (index < 0 || index > 2)
        return;
    // Index 2 stands for both keys and shows the second entry, the right key's.
    const TouchKeySetting key = FlashDataSnapshot().TouchKeys[index == 0 ? 0 : 1];
    const SignalsBlocked blocked(ValueControls());
    // Trigger counts from 0 like the combo box items, the slider from 1: a Trigger of 4 selects
    // item 4 and slider value 5.
    ui->comboBox->setCurrentIndex(key.Trigger);
    ui->horizontalLight_2->setValue(key.Trigger + 1);
    // Bit 7 is the switch and the low four bits are the level: 0x83 means on at level 3, shown as
    // item 2 and slider value 3. Level 0 gives index -1, which leaves the combo box without a
    // selection.
    const bool rapid = (key.RapidTrigger & 0x80) != 0;
    ui->StraightLine_2->setChecked(rapid);
    SetRapidControlsEnabled(rapid);
    const int level = key.RapidTrigger & 0x0F;
    ui->comboBox_2->setCurrentIndex(level - 1);
    ui->horizontalLight_3->setValue(level);
    // KeySound is split the same way, but vibration needs no offset: 0x82 means sound on, with
    // item 2 and slider value 2.
    ui->StraightLine_3->setChecked((key.KeySound & 0x80) != 0);
    const int vibration = key.KeySound & 0x0F;
    ui->comboBox_3->setCurrentIndex(vibration);
    ui->horizontalLight_4->setValue(vibration);
}

void TouchKeySet::on_comboBox_currentIndexChanged(int index)
{
    SetTouchKeyTrigger(Key(), quint8(index));
    ShowInTwin(ui->horizontalLight_2, &QSlider::setValue, index + 1);
}

void TouchKeySet::on_horizontalLight_2_valueChanged(int value)
{
    // The inverse of the combo box slot: slider value 5 writes trigger 4 and selects item 4.
    SliderChanged(
        ui->horizontalLight_2, [this, value] { return SetTouchKeyTrigger(Key(), quint8(value - 1)); }, ui->comboBox,
        value - 1);
}

void TouchKeySet::on_StraightLine_2_toggled(bool checked)
{
    SetRapidControlsEnabled(checked);
    SetTouchKeyRapidTriggerOn(Key(), checked);
}

void TouchKeySet::on_comboBox_2_currentIndexChanged(int index)
{
    // Levels start at 1, so item 1 writes level 2 and moves the slider to 2.
    SetTouchKeyRapidLevel(Key(), quint8(index + 1));
    ShowInTwin(ui->horizontalLight_3, &QSlider::setValue, index + 1);
}

void TouchKeySet::on_horizontalLight_3_valueChanged(int value)
{
    SliderChanged(
        ui->horizontalLight_3, [this, value] { return SetTouchKeyRapidLevel(Key(), quint8(value)); }, ui->comboBox_2,
        value - 1);
}

void TouchKeySet::on_comboBox_3_currentIndexChanged(int index)
{
    SetTouchKeyVibration(Key(), quint8(index));
    ShowInTwin(ui->horizontalLight_4, &QSlider::setValue, index);
}

void TouchKeySet::on_horizontalLight_4_valueChanged(int value)
{
    SliderChanged(
        ui->horizontalLight_4, [this, value] { return SetTouchKeyVibration(Key(), quint8(value)); }, ui->comboBox_3,
        value);
}

void TouchKeySet::on_StraightLine_3_toggled(bool checked)
{
    SetTouchKeySoundOn(Key(), checked);
}

void TouchKeySet::on_toolButton_5_clicked()
{
    // Signals are active, so this writes trigger 4 and moves the slider to 5; if item 4 is already
    // selected, nothing is emitted or written.
    ui->comboBox->setCurrentIndex(4);
}

void TouchKeySet::on_toolButton_4_clicked()
{
    // Enabled by hand, because setChecked emits no toggled when the switch is already on. Item 1
    // below then stands for level 2.
    SetRapidControlsEnabled(true);
    ui->StraightLine_2->setChecked(true);
    ui->comboBox_2->setCurrentIndex(1);
}

void TouchKeySet::on_toolButton_6_clicked()
{
    ui->comboBox_3->setCurrentIndex(3);
}

void TouchKeySet::SlotTouchkey()
{
    const SignalsBlocked blocked(ValueControls());
    // This signal is not blocked: a change of key runs its slot, which loads the snapshot values.
    // It therefore comes first, so that the lines below overwrite them with the start values.
    ui->comboBoxRL->setCurrentIndex(0);
    for (QComboBox* box : {ui->comboBox, ui->comboBox_2, ui->comboBox_3})
        box->setCurrentIndex(0);
    ui->horizontalLight_2->setValue(1);
    ui->horizontalLight_3->setValue(1);
    ui->horizontalLight_4->setValue(0);
    ui->StraightLine_2->setChecked(false);
    ui->StraightLine_3->setChecked(false);
    SetRapidControlsEnabled(false);
}
