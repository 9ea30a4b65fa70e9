// Test control of the simulated bus. Exported by the device library for tests and
// manual runs; the program itself never uses it. Every function is thread-safe and
// returns without calling a program callback.
#pragma once

#include "FlashDataMap.h"
#include "HIDUsb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <optional>

#if defined(HIDUSB_BUILDING)
#define HIDUSB_CLASS_API __attribute__((visibility("default")))
#else
#define HIDUSB_CLASS_API
#endif

namespace hidusb {

enum class DeviceMode { Normal, Boot, Flashing };
enum class DeviceKind { Mouse, Receiver };
enum class FlashField { LiftOff, KeyDebounce, Fps20K };
enum class UpgradeResult { Succeed, Fail, NeverFinish, Refuse };
enum class LongRange { Absent, Off, On };

struct UpgradeOutcome {
    UpgradeResult result = UpgradeResult::Succeed;
    QVector<int> progress{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    int stepDelayMs = 300;
    int failAtPercent = 60; // Fail and NeverFinish: the last progress step sent
    int failValue = 0;
    bool finishBeforeReturn = false;
    // NeverFinish: after so long without a message the device drops into boot mode, as one
    // whose flash was cut off; the job sends no end until the next start takes the device
    // over, and then ends as failed. Negative: the device stays flashing until abortUpgrade.
    int stallMs = 5000;
};

struct CallLogEntry {
    qint64 atMs = 0;
    Qt::HANDLE thread = nullptr;
    bool guiThread = false;
    QString function, args, result, note;
};

// A snapshot of one simulated device.
struct DeviceState {
    QString name;
    DeviceKind kind = DeviceKind::Mouse;
    int port = 0;    // roster port (0 = none)
    QByteArray path; // empty while the device has no port
    quint16 vid = 0, pid = 0;
    quint16 firmware = 0;
    quint8 fwCid = 0, fwMid = 0;
    QString imageName;
    DeviceMode mode = DeviceMode::Normal;
    bool present = false;

    // mouse
    quint8 cid = 0, mid = 0;
    bool cable = false, powered = true, inRange = true;
    QByteArray address; // 3 bytes, 000000 = none
    int profile = 0;
    bool pairingMode = false;
    bool adjustMode = false;
    int adjustLeft = 0, adjustRight = 0;
    int battery = 100;
    bool charging = false;
    std::optional<int> batteryExact;
    bool driverStatus = false;
    bool batteryOptimize = false;
    QString linkedReceiver; // name of the receiver the mouse is linked to, or empty

    // receiver
    int receiverClass = 0; // 1, 2, 4 or 8
    quint8 typeByte = 0;   // 0, 4, 1, 5
    bool plugged = false;
    QByteArray ownAddress; // 3 bytes
    quint8 pairedCid = 0, pairedMid = 0;
    bool hasPairedIdentity = false;
    int ledInfo = 0;
    LongRange longRange = LongRange::Off;
    bool hasLightBar = false, hasIndicators = false;
    ReceiverRgbBarRecord lightBar{};
    ReceiverIndicatorRecord indicators{};
    int pairStatus = 0; // 0 idle, 1 pairing, 2 failed, 3 paired
    int pairTargetCid = 0;
    QString linkedMouse; // name of the linked mouse, or empty

    // session
    bool sessionOnThis = false; // the current session's path names this device
};

class HIDUSB_CLASS_API SimBus {
public:
    static bool reset(const QString& rosterIniText, const QString& dataDir); // empty text = default bus
    static QString rosterStatus();
    static QStringList devices();
    static QByteArray path(const QString& name);
    static DeviceState state(const QString& name);
    // plug, power, cable, link, mode
    static bool plug(const QString& name, int port = 0);
    static bool unplug(const QString& name);
    static void setCable(const QString& mouse, bool on);
    static void setPowered(const QString& mouse, bool on);
    static void setInRange(const QString& mouse, bool on);
    static void setMode(const QString& name, DeviceMode mode);
    // buttons, fields, battery
    static void pressDpiButton(const QString& mouse);
    static void pressRateButton(const QString& mouse);
    static void pressProfileButton(const QString& mouse);
    static void setFlashField(const QString& mouse, FlashField field, quint8 value);
    static void setDpiLight(const QString& mouse, quint8 effect, quint8 brightness, quint8 speed, quint8 on);
    static void setMouseLight(const QString& mouse, const QByteArray& sevenBytes);
    static void setBattery(const QString& mouse, int level, bool charging, std::optional<int> exact = {});
    static void requestRestart(const QString& mouse);
    static void keyTravel(const QString& mouse, int left, int right);
    static void setReceiverLedInfo(const QString& receiver, int mode);
    static void endLongRange(const QString& receiver);
    // raw reports and answer hooks
    static void injectReport(const QByteArray& header, const QByteArray& payload);
    static void injectReport(int type, const QByteArray& payload, int flashAddress = -1);
    static void zeroIdentityAnswers(const QString& name, int k);
    static void refuseReceiverWrites(const QString& receiver, bool bar, bool indicators, bool ledInfo, bool longRange);
    // The next writes that reach `device` take these answers in turn, then writes go as
    // before; false refuses its write, and the device keeps what it held. A mouse's writes
    // are its images (ProtocolDataUpdate), a receiver's its light bar, indicators, LED
    // information and long range.
    static void queueWriteAnswers(const QString& device, const QVector<bool>& taken);
    // While `kept` is false the mouse answers the images written to it as taken and keeps what
    // it held: a flash write that fails without a word.
    static void setWritesKept(const QString& mouse, bool kept);
    // timing
    static void setLatency(int ms);
    static void setUsbChangeInterval(int ms); // -1 = the caller's value
    // pairing
    static void setMousePairingMode(const QString& mouse, bool on);
    static void setPairWindow(int ms);
    static void setAutoPair(int ms); // 0 = off
    static bool pairNow(const QString& mouse, const QString& receiver);
    // firmware
    static void setUpgradeOutcome(const UpgradeOutcome& outcome);
    static void queueUpgradeOutcomes(const QVector<UpgradeOutcome>& list);
    static void abortUpgrade();
    // observation
    static QVector<CallLogEntry> callLog();
    static void clearLog();
    static FlashDataMap mouseRecord(const QString& mouse);
    static QByteArray mouseFlash(const QString& mouse);
    static bool setMouseFlash(const QString& mouse, const QByteArray& flash6988);
    static FlashDataMap lastUpdateRecord();
    static bool waitIdle(int timeoutMs);
};

} // namespace hidusb
