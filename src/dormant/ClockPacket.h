#pragma once

// The clock packet of the screen-picture dialog: the local date and time in 40 bytes
// with a checksum, sent to the first screen device of a HID search until the device
// echoes it (at most five tries).

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

constexpr int ClockPacketSize = 40;
using ClockPacket = std::array<quint8, ClockPacketSize>;

// 0x0A 0x00 0x10, year (high, low), month, day, hour, minute, second, weekday (1 Monday
// .. 7 Sunday), zeros, and the checksum in byte 39.
ClockPacket BuildClockPacket(const QDateTime& localTime);
// 0x55 minus the sum of bytes 0 .. 38, modulo 256.
quint8 ClockPacketChecksum(const ClockPacket& packet);
// An answer echoes the packet's first seven bytes and carries its own checksum.
bool CheckClockReply(const ClockPacket& packet, const ClockPacket& answer);
// Sets the checksum and sends the packet through the open device; the accepted answer,
// or nothing after five answers that were not.
std::optional<ClockPacket> SendClockPacket(ClockPacket packet);

// Searches every product id of the home scan for screen devices (vendor id
// g_screenPicText) and keeps their paths; returns how many it found.
int ScanScreenDevices();
// The USB-change callback that repeats the search; it may run on the library's thread.
extern "C" void ScanScreenDevicesCallback();
// The first path the last search found; "" when none.
QString FirstScreenDevice();
