#include "device/HidReportCallback.h"

#include "device/ConfigIni.h"
#include "device/FirmwareVersion.h"
#include "device/GlobalState.h"
#include "device/HidReportParts.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"

#include <QMetaObject>
#include <QThread>

namespace hidreport {

QByteArray ReportBytes::padded(int size) const
{
    QByteArray bytes(reinterpret_cast<const char*>(m_data), m_length);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QByteArray PathOf(const DeviceAllInfo& device)
{
    return device.Path.toLatin1();
}

} // namespace hidreport

using hidreport::ReportBytes;

namespace {
constexpr int DecoderInputSize = 16; // the decoders read fixed bytes and take no length
constexpr qint64 RestartQuietMs = 3000;
constexpr int CalibrationBytes = 10;
constexpr int CalibrationFull = 100;
constexpr int LongRangeOffLength = 10;

const unsigned char* Bytes(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

void HandleBattery(const ReportBytes& payload)
{
    const QByteArray input = payload.padded(DecoderInputSize);
    GetDeviceBatteryStatus(Bytes(input), g_batteryStatus);
    const bool charging = g_batteryStatus->Charging != 0;
    const int number = (payload.at(4) & 0x01) ? int(static_cast<signed char>(payload.at(5)))
                                              : int(g_batteryStatus->Level);
    PostMsg::Instance()->EmitSigBattery(charging, number, g_showBatteryValue == 1);
}

// Calibration of the touch keys: full travel marks a key pressed, travel back to 0
// afterwards marks it done, while a calibration runs.
void ApplyCalibrationTravel(int left, int right)
{
    if (!g_calibrationState.Active)
        return;
    PostMsg* hub = PostMsg::Instance();
    if (left == CalibrationFull) {
        g_calibrationState.LeftPressed = 1;
        hub->EmitSigPairKey(0, 0);
    }
    if (right == CalibrationFull) {
        g_calibrationState.RightPressed = 1;
        hub->EmitSigPairKey(1, 0);
    }
    if (g_calibrationState.LeftPressed && left == 0) {
        g_calibrationState.LeftDone = 1;
        hub->EmitSigPairKey(0, 1);
    }
    if (g_calibrationState.RightPressed && right == 0) {
        g_calibrationState.RightDone = 1;
        hub->EmitSigPairKey(1, 1);
    }
}

// The calibration panel starts, stops and times out a calibration on the GUI thread, so
// the flags are kept there: a report's key travel goes to the hub's thread, in report
// order, and is applied when it arrives. A calibration that has ended meanwhile takes
// nothing from it.
void TrackCalibration(const ReportBytes& payload)
{
    if (payload.length() < CalibrationBytes)
        return;
    const int left = payload.at(8);
    const int right = payload.at(9);
    PostMsg* hub = PostMsg::Instance();
    if (QThread::currentThread() == hub->thread())
        ApplyCalibrationTravel(left, right);
    else
        QMetaObject::invokeMethod(
            hub, [left, right] { ApplyCalibrationTravel(left, right); }, Qt::QueuedConnection);
}

void HandleStatusChanged(const ReportBytes& payload)
{
    const QByteArray input = payload.padded(DecoderInputSize);
    GetDeviceStatusChanged(Bytes(input), g_statusChanged);
    const unsigned char fields = payload.at(1);
    if (fields & 0x01)
        UsbServer_ReadFalshData(0x0A, 2, 0);
    if (fields & 0x02)
        UsbServer_ReadFalshData(0xA9, 2, 0);
    if (fields & 0x10)
        UsbServer_ReadFalshData(0xE1, 2, 0);
    RefreshChangedParams();
    TrackCalibration(payload);
}

void HandleProfile(const ReportBytes& payload)
{
    if (payload.length() == 1)
        PostMsg::Instance()->EmitSigUpDataConfigUI(4, payload.at(0), true);
    else
        PostMsg::Instance()->EmitSigUpDataConfigUI(0, 0, false);
}

void HandleVersion()
{
    const DeviceAllInfo selected = SelectedDeviceSnapshot();
    const QByteArray path = hidreport::PathOf(selected);
    const QString version = FirmwareVersionText(quint32(UsbFinderC_GetVersion(path.constData())));
    // The selected record belongs to the GUI thread: it stores the version, before
    // the queued SigSetver below reaches the settings page.
    PostSelectedDeviceChange(selected.Path, [version](DeviceAllInfo& device) { device.MouseVersion = version; });
    ConfigIni* config = ConfigIni::Instance();
    const QString cid = config->Value(QStringLiteral("Option"), QStringLiteral("CID"));
    const QString mid = config->Value(ConfigIni::DriveGroup(selected.DriveIndex), QStringLiteral("MID"));
    PostMsg::Instance()->EmitSigSetver(0);
    WriteMouseVersion(cid, mid, version);
}
} // namespace

void RefreshChangedParams()
{
    const DeviceStatusRecord& changed = *g_statusChanged;
    if (changed.DpiChanged)
        UsbServer_ReadCurrentDPI();
    if (changed.RateChanged)
        UsbServer_ReadReportRate();
    if (changed.BatteryChanged)
        UsbServer_ReadBatteryLevel();
    if (changed.LightBarChanged)
        UsbServer_ReadLedBar();
    if (changed.DpiLightChanged)
        UsbServer_ReadDPILed();
    if (!changed.RestartNeeded)
        return;
    // A clock that was never started (no worker yet) lets the first request through.
    if (g_statusRereadClock.isValid() && g_statusRereadClock.elapsed() <= RestartQuietMs)
        return;
    g_statusRereadClock.start();
    g_sessionRestartRequest = true;
    g_forceParamReload = true;
}

extern "C" void HidReportCallback(const unsigned char* header, int headerLength, const unsigned char* payload,
                                  int payloadLength)
{
    const ReportBytes head(header, headerLength);
    const ReportBytes body(payload, payloadLength);
    switch (DeviceReportType(head.at(1))) {
    case DeviceReportType::Battery: HandleBattery(body); break;
    case DeviceReportType::FlashData: hidreport::HandleFlashData(head, body); break;
    case DeviceReportType::Reconnect: hidreport::HandleReconnect(); break;
    case DeviceReportType::StatusChanged: HandleStatusChanged(body); break;
    case DeviceReportType::Profile: HandleProfile(body); break;
    case DeviceReportType::Version: HandleVersion(); break;
    case DeviceReportType::ReceiverColour: PostMsg::Instance()->EmitSigRGBValue(g_dongleRgb); break;
    case DeviceReportType::LongRangeOff:
        if (body.length() == LongRangeOffLength)
            PostMsg::Instance()->EmitSigLongRangeMode(false);
        break;
    }
}
