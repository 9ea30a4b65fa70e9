/*
 * Reads the address of each receiver in a device list and passes it to the cable mice in the same
 * list. WriteDongleIdToMouse queries and sends, leaving the address and the outcome in globals
 * through the references in DongleIdTransfer; RewriteDongleIdToMouse later sends from that kept
 * state without a new query.
 */
#include "pages/settings/DongleIdTransfer.h"

#include "device/GlobalState.h"

#include <HIDUsb.h>

#include <array>
#include <optional>

namespace {

constexpr int QueryBufferSize = 10;
constexpr int AddressSize = 3;

// Byte 4 of the record; nothing for a receiver class the mice do not know.
std::optional<unsigned char> ClassCode(int receiverClass)
{
    switch (receiverClass) {
    case 1: return 0;
    case 2:
    case 4: return 1;
    case 8: return 4;
    default: return std::nullopt;
    }
}

void SendToCableMice(const DongleIdTransfer& transfer)
{
    const std::optional<unsigned char> code = ClassCode(transfer.ReceiverClass);
    // The size test protects the at() calls below when no address has been kept yet.
    if (!code || transfer.KeptAddress.size() != AddressSize)
        return;
    DongleIdRecord record{};
    for (int i = 0; i < AddressSize; ++i)
        record.Id[i] = static_cast<unsigned char>(transfer.KeptAddress.at(i));
    record.Zero = 0;
    record.ClassCode = *code;
    for (const DeviceAllInfo& entry : transfer.Devices)
        if (entry.Wired)
            UsbFinderC_SetDongleIDToMouse(entry.Path.toUtf8().constData(), &record);
}

} // namespace

DongleIdTransfer RepairDongleIdTransfer()
{
    // The list, address and flag are references to globals, but the receiver class is copied, so
    // build a new transfer after the class changes.
    return {g_homeFoundDevices, g_repairReceiverClass, g_repairDongleId, g_repairDongleIdRead};
}

DongleIdTransfer UpdateDongleIdTransfer()
{
    return {g_scannedDevices, g_receiverClass, g_updateDongleId, g_updateDongleIdRead};
}

bool WriteDongleIdToMouse(const DongleIdTransfer& transfer)
{
    // Cleared first so that a list without receivers returns false.
    transfer.AddressRead = false;
    for (const DeviceAllInfo& entry : transfer.Devices) {
        if (entry.Wired)
            continue;
        std::array<unsigned char, QueryBufferSize> buffer{};
        transfer.AddressRead = UsbFinderC_GetDeviceOnLineWithUsbAddress(entry.Path.toUtf8().constData(), buffer.data())
                               != 0;
        if (!transfer.AddressRead)
            continue;
        // The address lies in bytes 7 to 9 of the answer; the record takes it from 9 down.
        transfer.KeptAddress.clear();
        // Answer bytes 7, 8, 9 of 11, 22, 33 are kept as 33, 22, 11.
        for (const int index : {9, 8, 7})
            transfer.KeptAddress.append(static_cast<char>(buffer[index]));
        SendToCableMice(transfer);
    }
    return transfer.AddressRead;
}

void RewriteDongleIdToMouse(const DongleIdTransfer& transfer)
{
    if (transfer.AddressRead)
        SendToCableMice(transfer);
}
