#pragma once

// Hands the address of a connected receiver to every cable mouse of a device list, so
// that the mouse links to that receiver when it leaves the cable. There are two
// copies of the transfer state: the repair's (the home scan's devices and the repair's
// receiver class) and the settings page's (the device page's scan and its receiver
// class).

#include "device/DeviceAllInfo.h"

#include <QByteArray>
#include <QList>

struct DongleIdTransfer {
    const QList<DeviceAllInfo>& Devices;
    int ReceiverClass;
    QByteArray& KeptAddress; // the address of the last receiver that answered (3 bytes)
    bool& AddressRead;       // whether the last receiver asked answered
};

DongleIdTransfer RepairDongleIdTransfer();
DongleIdTransfer UpdateDongleIdTransfer();

// Asks every receiver of the list for its address and sends each answer to every
// cable mouse of the list; returns whether the last receiver answered.
bool WriteDongleIdToMouse(const DongleIdTransfer& transfer);
// Sends the address kept from the last query once more, when that query was answered.
void RewriteDongleIdToMouse(const DongleIdTransfer& transfer);
