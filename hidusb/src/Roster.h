#pragma once

// The roster: which devices the simulated bus holds, read from an INI text
// (the file named by HIDUSB_ROSTER, or SimBus::reset), or the built-in default bus.

#include "Model.h"

#include <QStringList>
#include <QVector>

namespace hidusb {

struct Roster {
    BusSettings settings;
    QVector<Device> devices; // roster order, with roster values and the factory flash
    QString error;           // not empty: the text was unusable, this is the default bus
    QStringList warnings;    // every message written to standard error

    QString status() const; // SimBus::rosterStatus(): empty when all was well
};

// Reads a roster text. `source` names it in messages; relative FactoryFlash
// files are looked up in `baseDir`. Every problem is written to standard error
// once; an unusable text gives the default bus.
Roster readRoster(const QString& text, const QString& source, const QString& baseDir);
Roster defaultRoster();
// The file named by HIDUSB_ROSTER; unset or empty gives the default bus.
Roster rosterFromEnvironment();

} // namespace hidusb
