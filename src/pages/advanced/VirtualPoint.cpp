/*
 * Turns a slider position into a position code for the mouse and back, with a marker and two spin
 * boxes that follow it. A user's move goes through on_verticalSlider_valueChanged, which updates
 * the display first and then writes; if the write is refused, ShowCode returns the display to the
 * code in the flash snapshot. Device data comes in through ShowDeviceValue, which blocks the
 * signals of the switch and the slider so that nothing is written back.
 */
#include "pages/advanced/VirtualPoint.h"

#include "ui_VirtualPoint.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "pages/advanced/AdvancedLook.h"
#include "pages/advanced/AdvancedRules.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/SliderPress.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

namespace {
// The marker moves only up and down; this is its fixed x in pixels within its parent.
constexpr int MarkerX = 44;
}

VirtualPoint::VirtualPoint(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::VirtualPoint)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    const QString colour = advanced::LabelColour();
    // A vertical QSlider normally has its minimum at the bottom; inverted, it is at the top, so
    // negative values lie above the middle. Inverting the controls turns the keys and the wheel
    // round to match.
    ui->verticalSlider->setInvertedAppearance(true);
    ui->verticalSlider->setInvertedControls(true);
    SheetAfterBuild::Note(
        ui->PointWidget,
        StyleSheets::CentredPicture(QStringLiteral("#PointWidget"), PicturePath + QStringLiteral("VirtualPoint.png")));
    SheetAfterBuild::Note(ui->label,
                          StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Point.png")));
    advanced::MakeTitleMarker(ui->TitleButton_4, PicturePath);
    SheetAfterBuild::Note(ui->StraightLine_2, advanced::SwitchSheet(QStringLiteral("StraightLine_2"), PicturePath));
    SheetAfterBuild::Note(ui->label_7, StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    SheetAfterBuild::Note(
        ui->verticalSlider,
        QStringLiteral(
            "QSlider::groove:vertical { border-radius: 5px;  width: 10px;background:#ffffff}"
            "QSlider::handle:vertical{  width: 21px; height: 21px;border: none; margin: 0px -5px;image: url(")
            + PicturePath
            + QStringLiteral("Point.png);} QSlider:sub-page:vertical{border-radius: 2px;background-color: transparent;}"
                             "QSlider:add-page:vertical{border-radius: 2px;background-color:transparent;}"));
    const QString boxColour = StyleSheets::ColourRule(StyleSheets::OptionColour("LinEditColorSecond"));
    const QString box = QStringLiteral("QSpinBox{background-color: transparent;") + boxColour
                        + QStringLiteral("border: 1px  solid gray;}QSpinBox:hover{background-color: transparent;")
                        + boxColour + QStringLiteral("border: 1px  solid gray;}");
    SheetAfterBuild::Note(ui->spinBoxDown, box);
    SheetAfterBuild::Note(ui->spinBoxUp, box);
    SheetAfterBuild::Note(ui->pushButton, QStringLiteral("QPushButton{border: 1px  solid gray;")
                                              + StyleSheets::ColourRule(colour) + QLatin1Char('}'));
}

VirtualPoint::~VirtualPoint()
{
    delete ui;
}

void VirtualPoint::ShowDistances(int value)
{
    // The sign decides which box shows the distance, and the other goes to 0: -30 gives 30 and 0,
    // while 30 gives 0 and -30, so spinBoxUp needs a range that reaches below zero.
    ui->spinBoxDown->setValue(value < 0 ? -value : 0);
    ui->spinBoxUp->setValue(value > 0 ? -value : 0);
}

void VirtualPoint::ShowCode(int code)
{
    const QSignalBlocker blocker(ui->verticalSlider);
    const int value = advanced::VirtualPointValue(code);
    ShowDistances(value);
    ui->verticalSlider->setValue(value);
    // The slider's slot is blocked here, so the marker has to be moved by hand.
    ui->label->move(MarkerX, advanced::VirtualPointMarkerYOfCode(code));
}

void VirtualPoint::ShowDeviceValue(bool enable, int code)
{
    const QSignalBlocker switchBlocker(ui->StraightLine_2);
    const QSignalBlocker sliderBlocker(ui->verticalSlider);
    ui->StraightLine_2->setChecked(enable);
    // Set by hand, since the blocked switch does not run on_StraightLine_2_toggled.
    ui->verticalSlider->setEnabled(enable);
    ShowCode(code);
}

void VirtualPoint::on_StraightLine_2_toggled(bool checked)
{
    ui->verticalSlider->setEnabled(checked);
    SetVirtualPoint(checked ? 1 : 0, false, 0);
}

void VirtualPoint::on_verticalSlider_valueChanged(int value)
{
    ui->label->move(MarkerX, advanced::VirtualPointMarkerY(value));
    ShowDistances(value);
    const quint8 code = quint8(advanced::VirtualPointCode(value));
    if (SliderPress::Attempt(ui->verticalSlider, [code] { return SetVirtualPoint(1, true, code); }))
        return;
    // Refused: the press ends, and the slider shows the position the mouse holds.
    ShowCode(FlashDataSnapshot().VirtualPointValue);
}

void VirtualPoint::on_pushButton_clicked()
{
    // Runs the slider's slot, which writes the code for 0; a slider already at 0 emits nothing.
    ui->verticalSlider->setValue(0);
}
