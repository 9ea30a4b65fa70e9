#pragma once

// The decisions behind a click on a home tile that need no widgets: whether the
// clicked receiver must be paired first, and what the shipped firmware images say
// about its mouse and receiver.

#include "device/DeviceAllInfo.h"

// What the pairing check of a clicked entry asks for.
enum class PairingCheck {
    Pair,      // open the pairing dialog at once (the mouse was never read here)
    AskRePair, // ask whether to pair again; pair when confirmed
    GoOn,      // the click goes on
    WiredMode, // tell the user to connect the mouse by cable
};

// Two tiles of the same mouse (same CID and MID) where the clicked one does not
// answer and the other does: the clicked receiver has lost its mouse.
bool IsTwoTilePairingCase(int clickedIndex);

// Compares the mouse version last read through this program with the shipped
// mouse image, and the receiver's version with its shipped image.
PairingCheck CheckPairing(const DeviceAllInfo& entry);
