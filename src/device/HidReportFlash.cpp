// Report types 8 (flash data: the full image or one field) and 9 (reconnect).

#include "device/ConfigIni.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/HidReportParts.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"

#include <cstring>
#include <mutex>

namespace hidreport {
namespace {
constexpr int FullImageLength = 6988;
constexpr int KeyCount = 16;
const QString kSequenceDefault = QStringLiteral("0x05");

// Item `index` of a Config.ini list as a decimal number; -1 (absent) when the list is too short.
int ListItem(const QStringList& items, int index)
{
    if (index >= items.size())
        return -1;
    bool ok = false;
    const int value = items.at(index).trimmed().toInt(&ok);
    return ok ? value : -1;
}

// Keys whose configured default is a key sequence (first KeyParam item "0x05") keep
// their macro block, and so do keys the user has given a macro: their block is the macro.
// The blocks of all other keys are cleared.
void ClearMacroBlocksAfterReconnect(const DeviceAllInfo& selected)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(selected.DriveIndex);
    g_sequenceDefaultKeys.clear();
    for (int key = 0; key < KeyCount; ++key) {
        const QStringList items = config->ValueList(group, QStringLiteral("KeyParam%1").arg(key + 1));
        if (!items.isEmpty() && items.first() == kSequenceDefault)
            g_sequenceDefaultKeys.append(key);
    }
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        for (int key = 0; key < KeyCount; ++key) {
            const bool holdsMacro = g_flashData.KeyAssignments[key].Type == uint8_t(KeyFunctionType::Macro);
            if (!holdsMacro && !g_sequenceDefaultKeys.contains(key))
                std::memset(&g_flashData.MacroBlocks[key], 0, sizeof(MacroBlock));
        }
    }
    g_reconnectClearMacros = false;
}

void QueryReceiver(const DeviceAllInfo& selected)
{
    const QByteArray path = PathOf(selected);
    PostMsg* hub = PostMsg::Instance();
    if (!selected.Wired) {
        UsbFinderC_Get4KDongleRGBValue(path.constData(), g_dongleRgb);
        if (g_dongleRgb->Mode != 0)
            hub->EmitSigRGBValue(g_dongleRgb);
    }
    unsigned char answer = 's';
    UsbFinderC_GetLongRangeMode(path.constData(), &answer);
    if (answer != 's' && answer != 0)
        hub->EmitSigLongRangeMode(true);
}

void HandleFullImage(const ReportBytes& payload)
{
    const DeviceAllInfo selected = SelectedDeviceSnapshot();
    // Parsed into a record of this thread and published whole, with its cache name:
    // the GUI thread never sends or stores a half-parsed image.
    FlashDataMap image{};
    ProtocolDataParser(payload.data(), &image);
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        g_flashData = image;
        g_loadedCacheName = DeviceCacheName(selected.Cid, selected.Mid);
        g_flashDataRead = true;
    }

    UsbServer_ReadDPILed();
    UsbServer_ReadBatteryLevel();
    UsbServer_ReadVersion();
    UsbServer_ReadConfig();

    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigIsUsb(selected.Wired, true);
    if (!g_skipReceiverQuery)
        QueryReceiver(selected);
    g_skipReceiverQuery = false;
    if (g_reconnectClearMacros)
        ClearMacroBlocksAfterReconnect(selected);
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        ProtocolDataUpdate(&g_flashData);
    }
    g_sequenceDefaultKeys.clear();

    g_lightPageLoaded = false;
    g_sensorPageLoaded = false;
    g_buttonPageLoaded = false;
    const ImageHandOut handOut;
    hub->EmitSigUpDataLightUIButton(FlashDataSnapshot());
    hub->EmitSigUpDataLightLight(FlashDataSnapshot());
    hub->EmitSigUpDataLightSensor(FlashDataSnapshot());
    hub->EmitSigForm();

    g_onlineAfterRun = true;
    g_workerRunRequest = false;
}

// One field changed on the mouse: store it, let the page show it, then hand the image
// back to the library (SetDllProtocolData for the DPI stage, which the mouse changed itself).
// Before the session's first full image the rest of the image is not the mouse's: it goes nowhere.
enum class HandBack { Update, HostCopy, None };

void StoreField(uint8_t FlashDataMap::*field, unsigned char value, void (PostMsg::*emitter)(int), HandBack handBack)
{
    const ImageHandOut handOut;
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        g_flashData.*field = value;
    }
    (PostMsg::Instance()->*emitter)(value);
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    if (!g_flashDataRead)
        return;
    if (handBack == HandBack::Update)
        ProtocolDataUpdate(&g_flashData);
    else if (handBack == HandBack::HostCopy)
        SetDllProtocolData(&g_flashData);
}

// A light block of the mouse: decoded into the image, then a copy to the pages.
void StoreBlock(int (*decode)(const unsigned char*, unsigned char*), uint8_t FlashDataMap::*first,
                const ReportBytes& payload, void (PostMsg::*emitter)(FlashDataMap))
{
    const ImageHandOut handOut;
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        decode(payload.data(), &(g_flashData.*first));
    }
    (PostMsg::Instance()->*emitter)(FlashDataSnapshot());
}
} // namespace

void HandleFlashData(const ReportBytes& header, const ReportBytes& payload)
{
    if (header.at(3) != 0)
        return;
    const int address = header.at(4);
    const int length = payload.length();
    if (address == 0x00 && length == FullImageLength)
        HandleFullImage(payload);
    else if (address == 0x00 && length == 1)
        StoreField(&FlashDataMap::ReportRate, payload.at(0), &PostMsg::EmitSigUpDataReportRate, HandBack::Update);
    else if (address == 0x04 && length == 1)
        StoreField(&FlashDataMap::CurrentDpiStage, payload.at(0), &PostMsg::EmitSigUpDataDPI, HandBack::HostCopy);
    else if (address == 0x0A && length == 2)
        StoreField(&FlashDataMap::LiftOffDistance, payload.at(0), &PostMsg::EmitSigUpDataLOD, HandBack::Update);
    else if (address == 0xA9 && length == 2)
        StoreField(&FlashDataMap::KeyDebounce, payload.at(0), &PostMsg::EmitSigUpDataDebunce, HandBack::Update);
    else if (address == 0xE1 && length == 2)
        StoreField(&FlashDataMap::Fps20K, payload.at(0), &PostMsg::EmitSigUpData20K, HandBack::Update);
    else if (address == 0x4C && length == 8)
        StoreBlock(&BufferToDPILed, &FlashDataMap::DpiLightEffect, payload, &PostMsg::EmitSigUpDataDPILed);
    else if (address == 0xA0 && length == 9)
        StoreBlock(&BufferToLedBar, &FlashDataMap::MouseLightMode, payload, &PostMsg::EmitSigUpDataLightLight);
}

void HandleReconnect()
{
    const DeviceAllInfo selected = SelectedDeviceSnapshot();
    UsbServer_SetBatteryOptimizeEnable(true);
    const QStringList items = ConfigIni::Instance()->ValueList(ConfigIni::DriveGroup(selected.DriveIndex),
                                                               QStringLiteral("Adveanced"));
    const int longRange = ListItem(items, 0);
    const int receiverMode = ListItem(items, 1);
    const QByteArray path = PathOf(selected);
    PostMsg* hub = PostMsg::Instance();
    if (receiverMode > 0 && !selected.Wired) {
        g_dongleRgb->Mode = static_cast<unsigned char>(receiverMode);
        UsbFinderC_Set4KDongleRGB(path.constData(), g_dongleRgb);
        if (g_dongleRgb->Mode != 0)
            hub->EmitSigRGBValue(g_dongleRgb);
    }
    if (longRange == 0 || longRange == 1) {
        UsbFinderC_SetLongRangeMode(path.constData(), longRange == 1);
        hub->EmitSigLongRangeMode(longRange == 1);
    }
    ++g_mouseReturns;
    UsbServer_ReadAllFlashData();
    g_reconnectClearMacros = true;
    g_skipReceiverQuery = true;
}

} // namespace hidreport
