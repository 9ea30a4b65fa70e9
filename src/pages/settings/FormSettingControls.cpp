// The settings page's controls: language, start with the system, restore defaults,
// pairing, the desktop's mouse settings and the web link.
#include "pages/settings/FormSetting.h"

#include "ui_FormSetting.h"

#include "app/Match.h"
#include "device/DeviceOnline.h"
#include "device/DeviceScanCallback.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "device/UpDataParam.h"
#include "device/Worker.h"
#include "language/LanguageList.h"
#include "language/LanguageTables.h"
#include "platform/AutoStart.h"
#include "platform/DesktopCommands.h"
#include "widgets/ContainReset.h"
#include "widgets/SmallDialog.h"
#include "widgets/TextNotice.h"

#include <HIDUsb.h>

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int DeviceScanIntervalMs = 600;

} // namespace

void FormSetting::SlotAutoLan()
{
    ui->comboBox->clear();
    ui->comboBox->addItems(EnabledLanguageItems());
}

void FormSetting::on_comboBox_activated(int index)
{
    ChooseLanguage(index, ui->comboBox->currentText());
    PostMsg::Instance()->EmitSigLanguageSameA(index);
}

void FormSetting::SlotLanguageSameB(int index)
{
    {
        const QSignalBlocker blocker(ui->comboBox);
        ui->comboBox->setCurrentIndex(index);
    }
    FollowLanguageItem(ui->comboBox->currentText());
}

// The box, the stored choice and the autostart entry agree after every click, also after a
// restart: the choice is kept in Macro.ini first, then the entry is written or removed. When
// either cannot be done, both stay as they were, the box goes back, and the user is told why
// by the box's notice alone: nothing of the click holds until the program ends, as the
// save-failure notice would say.
void FormSetting::on_checkBox_clicked(bool checked)
{
    MacroIni& settings = *MacroIni::Instance();
    const QString group = QStringLiteral("AutoStart");
    const QString key = QStringLiteral("Enable");
    constexpr auto told = MacroIni::FailureTold::ByCaller;
    const QString before = settings.Value(group, key);
    const char* failure = "AutoStartNotKept";
    if (settings.SetValue(group, key, checked ? QStringLiteral("1") : QStringLiteral("0"), told)) {
        using Result = platform::AutoStart::Result;
        const Result result = platform::AutoStart::instance().setEnabled(
            QCoreApplication::applicationName(), QCoreApplication::applicationFilePath(), checked);
        if (result == Result::Done)
            return;
        failure = result == Result::Refused ? "AutoStartRefused" : "AutoStartFailed";
    }
    if (before.isEmpty())
        settings.Remove(group, key, told);
    else
        settings.SetValue(group, key, before, told);
    {
        const QSignalBlocker blocker(ui->checkBox);
        ui->checkBox->setChecked(!checked);
    }
    ShowNotice(failure);
}

void FormSetting::on_Reset_clicked()
{
    if (!IsDeviceOnline(g_devicePath)) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    ContainReset question;
    SmallDialog::PlaceOver(&question, this, -75, -65);
    question.exec();
    if (!question.Accepted)
        return;
    PostMsg::Instance()->EmitSigTouchkey();
    g_settingsApplyBusy = true;
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(0);
    PushFlashData();
    UsbServer_SetClearSetting();

    UpDataParam wait;
    wait.StartWait();
    wait.ResetMode = true;
    StartWorkerPass();
    SmallDialog::PlaceOver(&wait, this, -75, -65);
    wait.exec();
    g_settingsApplyBusy = false;
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->start();
}

void FormSetting::on_pushButton_2_clicked()
{
    Match pairing;
    pairing.InitPairDialog();
    SmallDialog::PlaceOver(&pairing, this, -70, -30);
    pairing.exec();
    StartUsbChanged(DeviceScanCallback, DeviceScanIntervalMs);
    // Whatever the pairing came to, the mouse behind the receiver is read before anything is
    // sent to it: it may be another one now.
    ReopenSessionAfterPairing();
}

void FormSetting::ShowNotice(const char* key)
{
    TextNotice notice;
    notice.SetLabelText(LanguageText(g_langMouseSettings, g_languageIndex, QLatin1String(key)));
    SmallDialog::PlaceOver(&notice, this, DialogShiftX, DialogShiftY);
    notice.exec();
}

void FormSetting::on_pushButton_clicked()
{
    if (!platform::DesktopCommands::instance().openMouseSettings())
        ShowNotice("MouseSettingsFailed");
}

void FormSetting::on_pushButton_3_clicked()
{
    // Only http and https addresses with a host reach the desktop.
    const QString link = ui->pushButton_3->text();
    if (!platform::IsWebAddress(link))
        ShowNotice("WebLinkRefused");
    else if (!platform::OpenWebLink(link))
        ShowNotice("WebLinkFailed");
}
