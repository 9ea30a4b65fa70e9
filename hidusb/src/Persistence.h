#pragma once

// A device keeps its memory across runs: <Name>.state (INI group [State]) for
// every device and <Name>.flash (exactly kFlashSize bytes) for mice, written
// through with QSaveFile on every change.

#include "Model.h"

namespace hidusb {

struct DataFolder {
    bool enabled = true;
    QString path;

    // `explicitDir` (SimBus::reset), else HIDUSB_DATA, else [Bus] DataDir, else
    // <generic data location>/KV390X/SimBus; none (the memory lasts for the run) where
    // HIDUSB_USER_FOLDER_REFUSED is set: the program refused its per-user folder.
    static DataFolder resolve(const BusSettings& settings, const QString& explicitDir);
};

// Removes the temporaries that interrupted writes of the device's files left, then
// replaces the device's memory with what its files hold. A file that cannot be
// read, has the wrong size or bad values is renamed aside to <file>.bad (or
// .bad.1, .bad.2, ... when that exists) with a warning, and the device keeps
// its roster and factory values for that file.
void loadMemory(const DataFolder& folder, Device& d);

// Write-through; a failure is logged and reported on standard error only.
void saveState(const DataFolder& folder, const Device& d);
void saveFlash(const DataFolder& folder, const Device& d);

} // namespace hidusb
