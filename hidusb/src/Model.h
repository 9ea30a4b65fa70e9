#pragma once

// The simulated devices as the bus keeps them, and the bus-wide settings.

#include "SimBus.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <deque>
#include <optional>

namespace hidusb {

using Clock = std::chrono::steady_clock;

constexpr quint8 kMouseImageType = 210;
constexpr quint8 kReceiverImageType = 211;
constexpr int kMaxPort = 16;
constexpr int kFactoryResetReportDelayMs = 200;

// Everything SimBus::state shows, plus what only the bus itself needs.
struct Device : DeviceState {
    QByteArray flash;   // mice: kFlashSize bytes
    QByteArray factory; // mice: the image a factory reset writes
    int rosterPort = 0; // the port plug(name, 0) uses
    bool fresh = false; // ignore (and overwrite) the persisted memory
    Clock::time_point pairStart, pairDeadline;
    int zeroIdentity = 0; // GetDeviceInfo answers still to give with zero ids
    bool refuseBar = false, refuseIndicators = false, refuseLedInfo = false, refuseLongRange = false;
    std::deque<bool> writeAnswers; // SimBus::queueWriteAnswers, the next write's first
    bool keepsWrites = true;       // SimBus::setWritesKept: an image taken is kept
    // Roster key NextFlash: how the device's next flash ends, whatever the scripted
    // outcome says; used up by that flash, so the flashes after it go as scripted.
    std::optional<UpgradeResult> nextFlash;

    bool isMouse() const { return kind == DeviceKind::Mouse; }
    bool isReceiver() const { return kind == DeviceKind::Receiver; }
    // Listed, identified and addressed: a plugged receiver or a mouse on its
    // cable, either in normal mode.
    bool isPresent() const { return mode == DeviceMode::Normal && (isMouse() ? cable : plugged); }
    // A device in boot mode that can be flashed: a mouse on its cable, a plugged receiver.
    bool isBootAttached() const { return mode == DeviceMode::Boot && (isMouse() ? cable : plugged); }
    quint8 imageType() const { return isMouse() ? kMouseImageType : kReceiverImageType; }
    // A write that reaches the device takes the next queued answer: false when it is refused.
    bool takesWrite()
    {
        if (writeAnswers.empty())
            return true;
        const bool taken = writeAnswers.front();
        writeAnswers.pop_front();
        return taken;
    }
};

struct BusSettings {
    quint16 vid = 0x4B56;
    quint8 cid = 10, mid = 3;
    int latencyMs = 20;
    int pairWindowMs = 30000;
    int autoPairMs = 0;
    bool persist = true;
    QString dataDir; // [Bus] DataDir, empty = per-user folder
};

// Class 1, 2, 4, 8 receivers report type bytes 0, 4, 1, 5.
quint8 typeByteForClass(int receiverClass);
quint16 pidForClass(int receiverClass); // 0 for an unknown class
QString imageNameForClass(int receiverClass);
QByteArray pathFor(int port, const QString& name);

QByteArray addressBytes(quint32 value);   // 3 bytes, most significant first
QString hexText(const QByteArray& bytes); // upper case, no separators

} // namespace hidusb
