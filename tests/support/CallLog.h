#pragma once

// Readers of the simulated device library's call log.

#include "SimBus.h"

#include <QStringList>
#include <QVector>

namespace kvtest {

// The calls of the named library functions, in order, as "function(args)".
QStringList Calls(const QStringList& functions);
// Function names of the log, in order, leaving out report deliveries and bus control.
QStringList CalledFunctions();
// The log entries of one function.
QVector<hidusb::CallLogEntry> CallsOf(const QString& function);

} // namespace kvtest
