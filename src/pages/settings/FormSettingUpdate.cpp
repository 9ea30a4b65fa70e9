// The settings page's firmware update: versions and availability, the update dialog,
// the update check and the two stages, which UpdateStages runs for the page.
#include "pages/settings/FormSetting.h"

#include "ui_FormSetting.h"

#include "device/DeviceOnline.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/settings/UpDateRepair.h"
#include "widgets/SmallDialog.h"
#include "widgets/UpDateWarning.h"

#include <QDir>
#include <QTimer>

namespace {

// These two numbers go out as the first argument of SigAddVer and SigAddUpdate, so whoever listens
// to those signals has to use the same ones.
constexpr int VersionTypeMouse = 0;
constexpr int VersionTypeReceiver = 1;

// The receiver version beside a selected cable mouse: that of the one receiver of a
// two-entry scan.
QString CableMouseReceiverVersion()
{
    if (g_scannedDevices.size() != 2)
        return QString();
    for (const DeviceAllInfo& entry : g_scannedDevices) {
        if (!entry.UsbAddress.isEmpty() && !entry.Wired)
            return entry.ReceiverVersion;
    }
    // Reached when neither of the two entries is a receiver with an address, for example with two
    // cable mice. SetVersionTexts then blanks the receiver label.
    return QString();
}

} // namespace

void FormSetting::SetVer(int index)
{
    PostMsg* hub = PostMsg::Instance();
    switch (index) {
    case 0: SetVersionTexts(); break;
    case 1: ui->toolButton_2->hide(); break;
    case 2: ui->toolButton_3->hide(); break;
    // Puts the update back to its starting state. Writing UpgradeText also lets ShowUpdateDialog
    // open again, as that method returns early while the button shows NewTipsText.
    case 4:
        ui->Receive_2->setText(UpgradeText);
        ui->toolButton_2->hide();
        ui->toolButton_3->hide();
        stages_.ReceiverNoImage = stages_.MouseNoImage = false;
        stages_.MouseStageActive = stages_.ReceiverStageActive = false;
        break;
    case 6:
        ui->label_5->clear();
        ui->label_7->clear();
        hub->EmitSigAddVer(VersionTypeReceiver, QString());
        hub->EmitSigAddVer(VersionTypeMouse, QString());
        break;
    default: break;
    }
}

// Works out both versions first, then the availability, then the texts. With a cable mouse
// selected, the receiver version comes from the scan list instead of the selected record. When the
// mouse does not answer, its version stays empty and goes into the availability check and the
// label that way.
void FormSetting::SetVersionTexts()
{
    QString receiver = g_selectedDevice.ReceiverVersion;
    QString mouse;
    // A mouse that was away when its tile was clicked and answers now is online all the
    // same: the selected record keeps the state of the click until the next session start.
    if (g_selectedDevice.Online || IsDeviceOnline(g_devicePath)) {
        mouse = g_selectedDevice.MouseVersion;
        if (g_selectedDevice.Wired)
            receiver = CableMouseReceiverVersion();
    }
    // Without a firmware folder this block is skipped: the availability flags and the button style
    // keep their last values, while the version texts below are still refreshed.
    if (QDir(FirmwareFolder()).exists()) {
        // Reads g_selectedDevice: the GUI thread's own.
        const int receiverClass = UpdateReceiverClass();
        g_mouseUpdateAvailable = IsFirmwareUpdateAvailable(MouseImageKind, mouse, receiverClass);
        g_receiverUpdateAvailable = IsFirmwareUpdateAvailable(ReceiverImageKind, receiver, receiverClass);
        PostMsg* hub = PostMsg::Instance();
        hub->EmitSigAddUpdate(VersionTypeMouse, g_mouseUpdateAvailable);
        hub->EmitSigAddUpdate(VersionTypeReceiver, g_receiverUpdateAvailable);
        const bool available = g_mouseUpdateAvailable || g_receiverUpdateAvailable;
        hub->EmitSigUpdateFrame(available);
        SetUpgradeStyle(available);
    }
    ui->label_5->setText(receiver);
    PostMsg::Instance()->EmitSigAddVer(VersionTypeReceiver, receiver);
    ui->label_7->setText(mouse);
    PostMsg::Instance()->EmitSigAddVer(VersionTypeMouse, mouse);
}

void FormSetting::SlotUpdateFrame(bool IsVis)
{
    // While a stage flashes, the version reports of the devices coming back must
    // neither close nor re-check the dialog that shows the flash.
    if (g_updateBusy)
        return;
    if (IsVis)
        ShowUpdateDialog();
    else
        g_repairDialog->close();
}

void FormSetting::on_Receive_2_clicked()
{
    if (!g_updateBusy)
        ShowUpdateDialog();
}

// Ends in one of three ways. A passed check shows the dialog ready to start. A check that leaves
// ReceiverNoImage set shows no dialog and only changes the button text. Any other failed check
// shows the dialog without the ready view.
void FormSetting::ShowUpdateDialog()
{
    // The button's text doubles as state: once it reads NewTipsText, further clicks do nothing
    // until another text is set, as SetVer(4) does.
    if (ui->Receive_2->text() == NewTipsText)
        return;
    // Cleared before the check, so that the value read after it belongs to this check and not to
    // an earlier one.
    stages_.ReceiverNoImage = false;
    SmallDialog::PlaceOver(g_repairDialog, this, DialogShiftX, DialogShiftY);
    g_repairDialog->setWindowModality(Qt::ApplicationModal);
    // The reset has to come before the check, because ShowCheckMessage writes the stages' messages
    // into this same dialog.
    g_repairDialog->ResetView();
    if (ChechIsUpDate()) {
        g_repairDialog->ShowRepairReady();
        g_repairDialog->show();
    } else if (stages_.ReceiverNoImage) {
        ui->Receive_2->setText(NewTipsText);
    } else {
        g_repairDialog->show();
    }
}

bool FormSetting::ChechIsUpDate()
{
    return stages_.Check();
}

void FormSetting::SlotCheckUpdate()
{
    // The device page's rescan after a flash (the device leaving boot mode or going
    // into it) leaves the flash's result standing until the user closes it.
    if (g_repairDialog->ShowsFlashResult())
        return;
    if (ChechIsUpDate())
        g_repairDialog->ShowRepairReady();
}

void FormSetting::on_Start()
{
    stages_.Start();
}

void FormSetting::on_Receive_clicked()
{
    stages_.StartReceiverStage();
}

void FormSetting::on_Mouse_clicked()
{
    stages_.StartMouseStage();
}

void FormSetting::SlotContinue(int)
{
    stages_.Continue();
}

// Each tick hands the stage the version the page shows at that moment, so the label is more than
// display: the stage gets whatever text was last written there, an empty one after SetVer(6). The
// mouse timer does the same with its own label.
void FormSetting::onDongleCheckTimer()
{
    stages_.Step(ReceiverImageKind, ui->label_5->text());
}

void FormSetting::onMouseCheckTimer()
{
    stages_.Step(MouseImageKind, ui->label_7->text());
}

// A kind other than ReceiverImageKind counts as the mouse, here as in SetWarningIcon and
// StartTimer.
QString FormSetting::ShownVersion(int imageType) const
{
    return (imageType == ReceiverImageKind ? ui->label_5 : ui->label_7)->text();
}

void FormSetting::SetWarningIcon(int imageType, bool shown)
{
    (imageType == ReceiverImageKind ? ui->toolButton_2 : ui->toolButton_3)->setVisible(shown);
}

void FormSetting::SetUpgradeStyle(bool available)
{
    QString sheet = QStringLiteral(
                        "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                        "color: rgb(")
                    + ButtonColour + QStringLiteral(";);");
    // The QToolButton rule is still open at this point, so each branch has to close its brace.
    // PictureDir is joined to the file names without a separator and must end in one.
    if (available)
        sheet += QStringLiteral("background-image: url(") + PictureDir
                 + QStringLiteral("WaitUpdate.png);}QToolButton::hover{background-image: url(") + PictureDir
                 + QStringLiteral("WaitUpdateHover.png);}");
    else
        sheet += QStringLiteral("border-image: url(") + PictureDir + QStringLiteral("Confirm.png);}");
    ui->Receive_2->setStyleSheet(sheet);
}

void FormSetting::ShowNoNewerFirmware()
{
    ui->Receive_2->setText(NewTipsText);
}

void FormSetting::ShowCheckMessage(const QString& key)
{
    // The table holds pointers, so it yields the texts as they are at the time of the call. A key
    // that matches no row sets no new message, yet the error view below is still shown.
    const std::initializer_list<std::pair<const char*, const QString*>> texts{
        {"NoUSB", &NoUsbText},
        {"NoRecieve", &NoReceiverText},
        {"newTips", &NewTipsText},
        {"Error", &ErrorText},
        {"MultiDongle", &MultiDongleText},
        {"MultiMouse", &MultiMouseText},
        {"NoDevice", &NoDeviceText},
        {"SameDevice", &SameDeviceText},
        {"WiredMode", &g_wiredModeText},
        {"FlashRunning", &FlashRunningText},
    };
    for (const auto& [name, text] : texts) {
        if (key == QLatin1String(name))
            g_repairDialog->SetMessageText(*text);
    }
    g_repairDialog->ShowRepairError();
}

// A count of 0 means nothing was found, and the text then depends on the kind: NoDeviceText for
// the receiver, g_wiredModeText for the mouse. Other counts share SameDeviceText.
void FormSetting::ShowCountNotice(int imageType, int count)
{
    if (count == 0)
        WarningDialog->SetLabelText(imageType == ReceiverImageKind ? NoDeviceText : g_wiredModeText);
    else
        WarningDialog->SetLabelText(SameDeviceText);
    SmallDialog::PlaceOver(WarningDialog, this, DialogShiftX, DialogShiftY);
    WarningDialog->setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so the caller goes on while the notice stands; the modality set
    // above keeps input from the other windows meanwhile.
    WarningDialog->show();
}

void FormSetting::ShowRunning()
{
    g_repairDialog->ShowRepairRunning();
}

void FormSetting::StartTimer(int imageType)
{
    (imageType == ReceiverImageKind ? g_receiverCheckTimer : g_mouseCheckTimer)->start();
}

// Stops both timers whichever stage is running; stopping a QTimer that is not active has no
// effect.
void FormSetting::StopTimers()
{
    g_receiverCheckTimer->stop();
    g_mouseCheckTimer->stop();
}
