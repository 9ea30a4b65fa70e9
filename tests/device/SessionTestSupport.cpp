/*
 * Runs the device session code against a simulated USB bus and records what it reports to the user
 * interface. SessionEnvironment points folders and registry at test-owned ones and resets the bus,
 * while ResetSessionGlobals() clears the state that sessions share through globals. OpenSession()
 * then selects a device and starts the reports, and PageProbe takes the place of the pages by
 * listening to the PostMsg signals. Tests call Settle() before looking at the results, so that the
 * bus is idle and queued signals have been delivered.
 */
#include "SessionTestSupport.h"

#include "device/ConfigIni.h"
#include "device/DeviceEnumeration.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"
#include "device/PostMsg.h"
#include "platform/AppPaths.h"

#include "HIDUsb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstring>

namespace sessiontest {

// Signals become text such as "SigBattery(1,80,0)", with bool values as 1 or 0. Those that carry a
// flash image are logged by name alone, and the image is kept beside the log.
PageProbe::PageProbe(QObject* parent)
    : QObject(parent)
{
    using P = PostMsg;
    P::Connect(&P::SigUpDataLightUIButton, this, [this](FlashDataMap m) {
        recordImage(QStringLiteral("SigUpDataLightUIButton"), m);
        // Sets the flag that tells the session code this page has its data, since no real page is
        // there to do it. The light and sensor images below do the same; the other images set no
        // flag.
        g_buttonPageLoaded = true;
    });
    P::Connect(&P::SigUpDataLightLight, this, [this](FlashDataMap m) {
        recordImage(QStringLiteral("SigUpDataLightLight"), m);
        g_lightPageLoaded = true;
    });
    P::Connect(&P::SigUpDataLightSensor, this, [this](FlashDataMap m) {
        recordImage(QStringLiteral("SigUpDataLightSensor"), m);
        g_sensorPageLoaded = true;
    });
    P::Connect(&P::SigUpDataLightUIA, this, [this](FlashDataMap m) { recordImage(QStringLiteral("SigUpDataLightUIA"), m); });
    P::Connect(&P::SigUpDataSensorUIB, this, [this](FlashDataMap m) { recordImage(QStringLiteral("SigUpDataSensorUIB"), m); });
    P::Connect(&P::SigUpDataButtonUIC, this, [this](FlashDataMap m) { recordImage(QStringLiteral("SigUpDataButtonUIC"), m); });
    P::Connect(&P::SigUpDataDPILed, this, [this](FlashDataMap m) { recordImage(QStringLiteral("SigUpDataDPILed"), m); });

    // Makes a handler for signals with one int, giving for example "SigUpDataDPI(3)". Only the
    // pointer to the name is captured, so pass string literals, which outlive the connection.
    const auto one = [this](const char* name) {
        return [this, name](int v) { record(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v)); };
    };
    P::Connect(&P::SigUpDataReportRate, this, one("SigUpDataReportRate"));
    P::Connect(&P::SigUpDataDPI, this, one("SigUpDataDPI"));
    P::Connect(&P::SigUpDataLOD, this, one("SigUpDataLOD"));
    P::Connect(&P::SigUpDataDebunce, this, one("SigUpDataDebunce"));
    P::Connect(&P::SigUpData20K, this, one("SigUpData20K"));
    P::Connect(&P::SigSetver, this, one("SigSetver"));
    P::Connect(&P::SigUpDataParam, this, one("SigUpDataParam"));
    P::Connect(&P::SigMouseOffLineo, this, one("SigMouseOffLineo"));
    P::Connect(&P::SigChangeMainDialog, this, one("SigChangeMainDialog"));
    P::Connect(&P::SigLongRangeMode, this, [this](bool on) { record(QStringLiteral("SigLongRangeMode(%1)").arg(on)); });
    P::Connect(&P::SigBattery, this, [this](bool charging, int number, bool text) {
        record(QStringLiteral("SigBattery(%1,%2,%3)").arg(charging).arg(number).arg(text));
    });
    P::Connect(&P::SigUpDataConfigUI, this, [this](int total, int index, bool enabled) {
        record(QStringLiteral("SigUpDataConfigUI(%1,%2,%3)").arg(total).arg(index).arg(enabled));
    });
    P::Connect(&P::SigRGBValue, this, [this](DongleRGB* rgb) {
        // Compares addresses, not contents: the mode is logged only when the signal carries the
        // global record itself. Another pointer is logged as a copy and not read.
        record(rgb == g_dongleRgb ? QStringLiteral("SigRGBValue(%1)").arg(rgb->Mode) : QStringLiteral("SigRGBValue(copy)"));
    });
    P::Connect(&P::SigIsUsb, this, [this](bool usb, bool vs) { record(QStringLiteral("SigIsUsb(%1,%2)").arg(usb).arg(vs)); });
    P::Connect(&P::SigPairKey, this, [this](int key, int state) { record(QStringLiteral("SigPairKey(%1,%2)").arg(key).arg(state)); });
    // Both texts are filled in by one call, so a "%2" inside the first text is not replaced by the
    // second.
    P::Connect(&P::SigLabelTextB, this, [this](QString a, QString b) { record(QStringLiteral("SigLabelTextB(%1,%2)").arg(a, b)); });
    P::Connect(&P::SigForm, this, [this] { record(QStringLiteral("SigForm")); });
    P::Connect(&P::SigFormB, this, [this] { record(QStringLiteral("SigFormB")); });
    P::Connect(&P::SigFormReset, this, [this] { record(QStringLiteral("SigFormReset")); });
    P::Connect(&P::SigCloseOffOnline, this, [this] { record(QStringLiteral("SigCloseOffOnline")); });
    P::Connect(&P::SigCheckUpdate, this, [this] { record(QStringLiteral("SigCheckUpdate")); });
}

// Takes a full event or a bare signal name. The bracket added to the name keeps "SigUpDataDPI"
// from counting "SigUpDataDPILed", while "SigUpDataDPI(2)" is counted.
int PageProbe::count(const QString& eventOrPrefix) const
{
    return int(std::count_if(events.begin(), events.end(), [&](const QString& e) {
        return e == eventOrPrefix || e.startsWith(eventOrPrefix + QLatin1Char('('));
    }));
}

// Leaves allOnGuiThread as it is: once an event came on another thread, the probe keeps that
// result for its whole life.
void PageProbe::clear()
{
    events.clear();
    images.clear();
    logSizeAt.clear();
}

void PageProbe::record(const QString& event)
{
    if (QThread::currentThread() != thread())
        allOnGuiThread = false;
    events.append(event);
    // Stores how many bus calls had been logged when the signal came, under the name without
    // arguments, so a test can tell calls before the signal from later ones.
    logSizeAt.insert(event.section(QLatin1Char('('), 0, 0), hidusb::SimBus::callLog().size());
}

void PageProbe::recordImage(const QString& signal, const FlashDataMap& image)
{
    images.insert(signal, image);
    record(signal);
}

// Only the per-user folder and the registry are redirected here. The application folder stays the
// normal one until UseConfig() gets a text.
SessionEnvironment::SessionEnvironment()
{
    QDir().mkpath(UserDir() + QStringLiteral("/Device_Info"));
    QDir().mkpath(AppDir() + QStringLiteral("/usersetting"));
    platform::AppPaths::setUserRootForTesting(UserDir());
    platform::RegistryStore::setInstanceForTesting(&registry);
}

SessionEnvironment::~SessionEnvironment()
{
    // The registry is a member of this object, so the global pointer to it has to go before the
    // members are destroyed.
    platform::RegistryStore::setInstanceForTesting(nullptr);
    platform::AppPaths::setUserRootForTesting(QString());
    platform::AppPaths::setAppDirForTesting(QString());
}

QString SessionEnvironment::AppDir() const
{
    return m_dir.path() + QStringLiteral("/app");
}

QString SessionEnvironment::UserDir() const
{
    return m_dir.path() + QStringLiteral("/user");
}

// An empty text drops the override and returns to the normal application folder; other text is
// written to the test's own Config.ini. The reload comes last, because it has to read from the
// folder just chosen.
void SessionEnvironment::UseConfig(const QString& text)
{
    if (text.isEmpty()) {
        platform::AppPaths::setAppDirForTesting(QString());
    } else {
        QFile file(AppDir() + QStringLiteral("/usersetting/Config.ini"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
        platform::AppPaths::setAppDirForTesting(AppDir());
    }
    ConfigIni::Instance()->ReloadForTesting();
}

// Reads beside the test program, whatever folder UseConfig() has set. Gives an empty string when
// the file cannot be opened.
QString SessionEnvironment::ShippedConfigText()
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/usersetting/Config.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Applies the changes in order, each to the result of the one before. With "[Option]", "Ver=1",
// "[Other]" a change of Ver to 2 searches only line index 1 and replaces it; a new key is inserted
// at index 1, right below its header.
QString SessionEnvironment::ShippedConfigWith(const QList<IniChange>& changes)
{
    QStringList lines = ShippedConfigText().split(QLatin1Char('\n'));
    for (const IniChange& change : changes) {
        const QString header = QLatin1Char('[') + change.group + QLatin1Char(']');
        int groupAt = lines.indexOf(header);
        // A missing group is added at the end after a blank line. Its header is then the last
        // line, so the search below finds nothing and the key is inserted after it.
        if (groupAt < 0) {
            lines << QString() << header;
            groupAt = lines.size() - 1;
        }
        int end = groupAt + 1;
        while (end < lines.size() && !lines.at(end).startsWith(QLatin1Char('[')))
            ++end;
        const QString line = change.key + QLatin1Char('=') + change.value;
        bool replaced = false;
        for (int i = groupAt + 1; i < end; ++i) {
            // The equals sign is part of the comparison, so "Ver" does not match "Version=".
            // Repeated lines of the key within the group are all replaced.
            if (lines.at(i).startsWith(change.key + QLatin1Char('='))) {
                lines[i] = line;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(groupAt + 1, line);
    }
    return lines.join(QLatin1Char('\n'));
}

bool SessionEnvironment::ResetBus(const QString& roster)
{
    const bool ok = hidusb::SimBus::reset(roster, m_dir.path() + QStringLiteral("/simbus"));
    hidusb::SimBus::setLatency(0);
    // Cleared last, so that a test's log starts without entries from this setup. The result
    // reports only whether the roster was accepted.
    hidusb::SimBus::clearLog();
    return ok;
}

void ResetSessionGlobals()
{
    // Clears the raw bytes, padding included, which matters because SameImage() compares images
    // byte by byte.
    std::memset(&g_flashData, 0, sizeof g_flashData);
    g_devicePath = "";
    g_devicePathStore.clear();
    SetSelectedDevice(DeviceAllInfo());
    g_scannedDevices.clear();
    SetSelectedCacheName(QString());
    g_loadedCacheName.clear();
    // Atomics cannot be copied, so the loop goes over their addresses. A new session flag that
    // must start as false belongs in this list.
    for (std::atomic<bool>* flag : {&g_deviceOnline, &g_onlineAfterRun, &g_onlineAtSessionStart, &g_workerRunRequest,
                                    &g_forceParamReload, &g_sessionRestartRequest, &g_offlinePending,
                                    &g_settingsApplyBusy, &g_reconnectClearMacros, &g_skipReceiverQuery,
                                    &g_sensorPageLoaded, &g_lightPageLoaded, &g_buttonPageLoaded,
                                    &g_mouseUpdateAvailable, &g_receiverUpdateAvailable})
        *flag = false;
    g_sessionActive = 0;
    // Unlike the flags above, this one has to start as true.
    g_scanEnabled = true;
    g_showBatteryValue = 0;
    g_importResult = 0;
    g_sequenceDefaultKeys.clear();
    g_statusRereadClock.invalidate();
    // The records passed without an address operator take their size from the type or a constant;
    // sizeof on a pointer would cover only the pointer itself.
    std::memset(g_dongleRgb, 0, sizeof(DongleRGB));
    std::memset(g_usbAddressBuffer, 0, UsbAddressBufferSize);
    std::memset(g_batteryStatus, 0, sizeof(BatteryStatusRecord));
    std::memset(g_statusChanged, 0, sizeof(DeviceStatusRecord));
    std::memset(&g_calibrationState, 0, sizeof g_calibrationState);
    g_buttonPageRefreshing = g_lightPageRefreshing = g_sensorPageRefreshing = false;
    g_updateBusy = false;
    g_repairDialog = nullptr;
}

// Builds the record from the simulated path of a roster name and lets IdentifyDevice() complete
// it. The local byte array keeps the path's characters valid during that call.
DeviceAllInfo IdentifiedDevice(const QString& name)
{
    const QByteArray path = hidusb::SimBus::path(name);
    DeviceAllInfo record;
    record.Path = QString::fromLatin1(path);
    IdentifyDevice(&record, path.constData());
    return record;
}

// The order matters: the selection and the global path are set before the start, which reads
// g_devicePath and may lead to reports that use both.
void OpenSession(const DeviceAllInfo& device)
{
    SetSelectedDevice(device);
    SetDevicePath(device.Path.toLatin1());
    UsbServerC_Start(g_devicePath, g_devicePath, HidReportCallback);
}

QStringList CalledFunctions()
{
    QStringList names;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog()) {
        // Leaves out report deliveries and the simulator's own control entries, so the list holds
        // just the library calls, in the order they were made.
        if (entry.function != QLatin1String("cb:report") && entry.function != QLatin1String("report")
            && !entry.function.startsWith(QLatin1String("SimBus::")))
            names << entry.function;
    }
    return names;
}

QVector<hidusb::CallLogEntry> CallsOf(const QString& function)
{
    QVector<hidusb::CallLogEntry> calls;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog()) {
        if (entry.function == function)
            calls << entry;
    }
    return calls;
}

// Waits for the bus first, because its callbacks may post signals that the two calls below then
// deliver. These run even after a timeout; the result says only whether the bus became idle.
bool Settle(int timeoutMs)
{
    const bool idle = hidusb::SimBus::waitIdle(timeoutMs);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return idle;
}

bool SameImage(const FlashDataMap& a, const FlashDataMap& b)
{
    return std::memcmp(&a, &b, sizeof(FlashDataMap)) == 0;
}

} // namespace sessiontest
