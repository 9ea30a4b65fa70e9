#include "pages/sensor/Sensor.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"

Sensor::Sensor(QWidget* parent)
    : QWidget(parent)
{
    PostMsg::Connect(&PostMsg::SigUpDataLightSensor, this, &Sensor::SlotUpDataSenSorUISensor);
    PostMsg::Connect(&PostMsg::SigUpDataReportRate, this, &Sensor::SlotUpDataReportRate);
}

int Sensor::ReportRateHz(int code)
{
    switch (code) {
    case 8: return 125;
    case 4: return 250;
    case 2: return 500;
    case 1: return 1000;
    case 16: return 2000;
    case 32: return 4000;
    case 64: return 8000;
    default: return 0;
    }
}

void Sensor::SlotUpDataSenSorUISensor(FlashDataMap DataMap)
{
    g_sensorPageLoaded = false;
    SlotUpDataReportRate(DataMap.ReportRate);
    g_sensorPageLoaded = true;
}

void Sensor::SlotUpDataReportRate(int index)
{
    if (const int hz = ReportRateHz(index))
        PostMsg::Instance()->EmitSigAddReport(hz);
}
