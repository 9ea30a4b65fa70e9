/*
 * Builds the clock packet, exchanges it with a device and keeps the paths of the screen devices
 * found. Building and sending share one checksum routine, which also verifies each answer. The
 * search replaces a global path list under a mutex, and the first-device lookup takes the same
 * mutex.
 */
#include "dormant/ClockPacket.h"

#include "device/GlobalState.h"

#include <HIDUsb.h>

#include <QMutex>
#include <QMutexLocker>

#include <numeric>

namespace {

constexpr int ClockTries = 5;
constexpr int EchoedBytes = 7;
constexpr int ScreenInterface = 1;
constexpr int ScreenMaxDevices = 8;

// The search may run on the library's thread while the dialog's timer reads the list.
QMutex s_screenListMutex;

} // namespace

ClockPacket BuildClockPacket(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    ClockPacket packet{};
    packet[0] = 0x0A;
    packet[1] = 0x00;
    packet[2] = 0x10;
    // The year goes high byte first: 2024 is 0x07E8, so 0x07 then 0xE8.
    packet[3] = quint8(date.year() >> 8);
    packet[4] = quint8(date.year() & 0xFF);
    packet[5] = quint8(date.month());
    packet[6] = quint8(date.day());
    packet[7] = quint8(time.hour());
    packet[8] = quint8(time.minute());
    packet[9] = quint8(time.second());
    packet[10] = quint8(date.dayOfWeek());
    packet[ClockPacketSize - 1] = ClockPacketChecksum(packet);
    return packet;
}

quint8 ClockPacketChecksum(const ClockPacket& packet)
{
    // Byte 39 is left out, so the result is the same whether or not a checksum is already stored
    // there.
    const int sum = std::accumulate(packet.begin(), packet.end() - 1, 0);
    // The cast wraps a negative difference: a sum of 0x60 gives 0xF5.
    return quint8(0x55 - sum);
}

bool CheckClockReply(const ClockPacket& packet, const ClockPacket& answer)
{
    return std::equal(packet.begin(), packet.begin() + EchoedBytes, answer.begin())
           && answer[ClockPacketSize - 1] == ClockPacketChecksum(answer);
}

std::optional<ClockPacket> SendClockPacket(ClockPacket packet)
{
    packet[ClockPacketSize - 1] = ClockPacketChecksum(packet);
    for (int attempt = 0; attempt < ClockTries; ++attempt) {
        // Zeroed for each try, so an earlier reply cannot count again; all zeros fail, as their
        // checksum would be 0x55.
        ClockPacket answer{};
        UsbFinderC_ReadWriteDeviceData(packet.data(), answer.data(), ClockPacketSize);
        if (CheckClockReply(packet, answer))
            return answer;
    }
    return std::nullopt;
}

int ScanScreenDevices()
{
    QList<QString> found;
    const QByteArray vendor = g_screenPicText.toLatin1();
    for (const QString& pid : g_homeScanPids) {
        int count = 0;
        const char* const* paths = UsbFinderC_FindHidDevicesByDeviceId(vendor.constData(), pid.toLatin1().constData(),
                                                                       ScreenInterface, ScreenMaxDevices, &count);
        for (int i = 0; paths && i < count; ++i)
            found << QString::fromLatin1(paths[i]);
    }
    // Locked only after the search, so a reader never waits for the USB enumeration.
    const QMutexLocker lock(&s_screenListMutex);
    g_screenPicList = found;
    return found.size();
}

extern "C" void ScanScreenDevicesCallback()
{
    ScanScreenDevices();
}

QString FirstScreenDevice()
{
    const QMutexLocker lock(&s_screenListMutex);
    return g_screenPicList.value(0);
}
