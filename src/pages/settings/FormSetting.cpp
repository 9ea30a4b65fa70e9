#include "pages/settings/FormSetting.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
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
