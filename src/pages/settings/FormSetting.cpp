#include "pages/settings/FormSetting.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/settings/UpDateRepair.h"

namespace {
constexpr int kVersionTypeMouse = 0;
constexpr int kVersionTypeReceiver = 1;
constexpr int kSetVerTileSelection = 6;
} // namespace

FormSetting::FormSetting(QWidget* parent)
    : QWidget(parent)
{
    if (!g_repairDialog)
        g_repairDialog = new UpDateRepair();
    PostMsg::Connect(&PostMsg::SigSetver, this, &FormSetting::SetVer);
    PostMsg::Connect(&PostMsg::SigLabelTextB, this, &FormSetting::SlotLabelTextB);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &FormSetting::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

void FormSetting::SetVer(int index)
{
    PostMsg* hub = PostMsg::Instance();
    if (index == kSetVerTileSelection) {
        hub->EmitSigAddVer(kVersionTypeReceiver, QString());
        hub->EmitSigAddVer(kVersionTypeMouse, QString());
        return;
    }
    hub->EmitSigAddVer(kVersionTypeMouse, g_selectedDevice.MouseVersion);
    if (!g_selectedDevice.Wired)
        hub->EmitSigAddVer(kVersionTypeReceiver, g_selectedDevice.ReceiverVersion);
}

void FormSetting::SlotLabelTextB(QString version, QString flag)
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigAddVer(kVersionTypeReceiver, version);
    hub->EmitSigAddUpdate(kVersionTypeReceiver, flag == QLatin1String("true"));
}

void FormSetting::SlotAllLanguage(int index)
{
    // Shown by the home page's tile selection and the top window's Space key.
    g_wiredModeText = LanguageText(g_langMouseHome, index, QStringLiteral("WiredMode"));
}
