/*
 * Runs a two-key calibration on the shared g_calibrationState and a timer. Start clears the flags,
 * marks the run active and puts the mouse into adjust mode; from then on each SigPairKey message
 * makes SlotPairKey read the flags and pick a picture. A run ends when both keys are done, when
 * the button is pressed again or when the timer runs out. Each of these stops the timer and clears
 * the flags before ShowButton, which takes its caption and picture from Active.
 */
#include "pages/advanced/KeyVoice.h"

#include "ui_KeyVoice.h"

#include "HIDUsb.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/advanced/AdvancedLook.h"
#include "pages/advanced/AdvancedRules.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <array>

namespace {

void ClearCalibration()
{
    g_calibrationState = CalibrationState{};
}

} // namespace

KeyVoice::KeyVoice(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::KeyVoice)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    LabelColour = advanced::LabelColour();
    for (QLabel* label : {ui->label_10, ui->label_11, ui->label_12, ui->label_13})
        SheetAfterBuild::Note(label, StyleSheets::TextColour(QStringLiteral("QLabel"), LabelColour));
    for (QLabel* label : {ui->label_14, ui->label_15})
        SheetAfterBuild::Note(label, QStringLiteral("QLabel{color: rgb(255, 255, 255);}"));
    ShowButton();
    ShowPicture(QStringLiteral("Nromal.png"));
    connect(&PairTimer, &QTimer::timeout, this, &KeyVoice::onPairKeyTimer);
    PostMsg::Connect(&PostMsg::SigPairKey, this, &KeyVoice::SlotPairKey);
}

KeyVoice::~KeyVoice()
{
    delete ui;
}

void KeyVoice::SetTimeoutForTesting(int ms)
{
    TimeoutMs = ms;
    if (PairTimer.isActive())
        PairTimer.start(ms);
}

void KeyVoice::ShowPicture(const QString& name)
{
    ui->KeyPairWidget->setStyleSheet(StyleSheets::CentredPicture(QStringLiteral("#KeyPairWidget"), PicturePath + name));
}

void KeyVoice::ShowButton()
{
    const QString picture = PicturePath
                            + (g_calibrationState.Active ? QStringLiteral("StopPair.png")
                                                         : QStringLiteral("StartPair.png"));
    ui->toolButton->setStyleSheet(QStringLiteral("QToolButton{border:0px;") + StyleSheets::ColourRule(LabelColour)
                                  + QStringLiteral("border-image: url(") + picture
                                  + QStringLiteral(");}QToolButton:hover{border-image: url(") + picture
                                  + QStringLiteral(");}"));
    ui->toolButton->setText(g_calibrationState.Active ? QStringLiteral("停止校准") : QStringLiteral("开始校准"));
}

void KeyVoice::on_toolButton_clicked()
{
    if (g_calibrationState.Active)
        Stop();
    else
        Start();
}

void KeyVoice::Start()
{
    PairTimer.start(TimeoutMs);
    ShowPicture(QStringLiteral("Nromal.png"));
    // Clearing resets Active as well, so Active is set after it; ShowButton follows both because
    // it reads Active.
    ClearCalibration();
    g_calibrationState.Active = 1;
    ui->label->setText(QStringLiteral("校准中"));
    ShowButton();
    std::array<unsigned char, 10> buffer{};
    UsbFinderC_StartAdjustMode(g_devicePath.load(), buffer.data(), true);
}

void KeyVoice::Stop()
{
    PairTimer.stop();
    ShowPicture(QStringLiteral("Nromal.png"));
    ClearCalibration();
    ShowButton();
}

void KeyVoice::SlotPairKey(int, int)
{
    // One copy serves both the picture and the done test, so they cannot disagree if the shared
    // flags change in between.
    const CalibrationState flags = g_calibrationState;
    const QString picture = advanced::CalibrationPicture(flags.LeftPressed, flags.RightPressed, flags.LeftDone,
                                                         flags.RightDone);
    // An empty name means there is no picture for these flags; the display then stays as it is and
    // the end test below is not reached.
    if (picture.isEmpty())
        return;
    if (flags.LeftDone && flags.RightDone) {
        PairTimer.stop();
        ClearCalibration();
        ui->label->setText(QStringLiteral("校准完成"));
        ShowButton();
    }
    ShowPicture(picture);
}

void KeyVoice::onPairKeyTimer()
{
    // Copied before the clear, since the time-out picture depends on which keys were done.
    const CalibrationState flags = g_calibrationState;
    ClearCalibration();
    // QTimer repeats unless made single-shot, so without this stop the failure would be reported
    // again after every interval.
    PairTimer.stop();
    ui->label->setText(QStringLiteral("校准失败"));
    ShowButton();
    const QString picture = advanced::CalibrationTimeoutPicture(flags.LeftDone, flags.RightDone);
    if (!picture.isEmpty())
        ShowPicture(picture);
}
