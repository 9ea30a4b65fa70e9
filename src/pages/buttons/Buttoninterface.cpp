#include "pages/buttons/Buttoninterface.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"

#include "HIDUsb.h"

Buttoninterface::Buttoninterface(QWidget* parent)
    : QWidget(parent)
    , profileText_(QStringLiteral("1"))
{
    g_worker = new Worker(this);

    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Buttoninterface::SlotAllLanguage);
    PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, this, &Buttoninterface::SlotUpDataButtonUIButton);
    PostMsg::Connect(&PostMsg::SigUpDataConfigUI, this, &Buttoninterface::SlotUpDataConfigUI);
}

Buttoninterface::~Buttoninterface()
{
    ClearWorkerRunRequest();
    if (Worker* worker = g_worker) {
        worker->deleteLater();
        worker->wait();
    }
    StopUsbChanged();
}

void Buttoninterface::SlotAllLanguage(int)
{
    PostMsg::Instance()->EmitSigAddConfig(profileText_);
}

void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap)
{
    g_buttonPageLoaded = true;
}

void Buttoninterface::SlotUpDataConfigUI(int, int SelectIndex, bool ItemEnable)
{
    if (!ItemEnable)
        return;
    profileText_ = QString::number(SelectIndex + 1);
    PostMsg::Instance()->EmitSigAddConfig(profileText_);
}
