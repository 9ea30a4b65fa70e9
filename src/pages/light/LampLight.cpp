#include "pages/light/LampLight.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"

LampLight::LampLight(QWidget* parent)
    : QWidget(parent)
{
    PostMsg::Connect(&PostMsg::SigUpDataLightLight, this, &LampLight::SlotUpDataLightUILight);
    PostMsg::Connect(&PostMsg::SigUpDataLightUIA, this, &LampLight::SlotUpDataLightUIA);
}

void LampLight::SlotUpDataLightUILight(FlashDataMap)
{
    g_lightPageLoaded = true;
}

void LampLight::SlotUpDataLightUIA(FlashDataMap)
{
    g_lightPageLoaded = false;
}
