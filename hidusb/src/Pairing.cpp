// Pairing a receiver with a mouse: the window, qualifying mice and automatic
// pairing for manual runs.
#include "Bus.h"

namespace hidusb {

bool Bus::qualifiesForPairing(const Device& mouse, const Device& receiver) const
{
    return mouse.isMouse() && receiver.isPresent() && mouse.cid == receiver.pairTargetCid && mouse.powered
           && mouse.inRange && !mouse.cable && mouse.mode == DeviceMode::Normal;
}

void Bus::startPairing(Device& receiver, quint8 cid)
{
    const auto now = Clock::now();
    receiver.pairStatus = 1;
    receiver.pairTargetCid = cid;
    receiver.pairStart = now;
    receiver.pairDeadline = now + std::chrono::milliseconds(settings.pairWindowMs);
    afterChange(); // a mouse that already waits in pairing mode pairs at once
}

void Bus::pair(Device& mouse, Device& receiver)
{
    receiver.hasPairedIdentity = true;
    receiver.pairedCid = mouse.cid;
    receiver.pairedMid = mouse.mid;
    receiver.pairStatus = 3;
    // The receiver now answers only its new mouse: a mouse that was paired to it
    // before can no longer link, even when it comes first in roster order.
    for (Device& other : devices) {
        if (other.isMouse() && &other != &mouse && other.address == receiver.ownAddress) {
            other.address = addressBytes(0);
            persistState(other);
        }
    }
    mouse.address = receiver.ownAddress;
    mouse.pairingMode = false;
    persistState(receiver);
    persistState(mouse);
}

void Bus::autoPair(Device& receiver)
{
    afterChange(); // ends a window whose time is up
    if (settings.autoPairMs <= 0 || receiver.pairStatus != 1
        || Clock::now() - receiver.pairStart < std::chrono::milliseconds(settings.autoPairMs))
        return;
    for (Device& m : devices) {
        if (qualifiesForPairing(m, receiver)) {
            pair(m, receiver);
            afterChange();
            return;
        }
    }
}

} // namespace hidusb
