/*
 * Filters the call log of hidusb::SimBus for tests. Each function walks the log afresh and returns
 * its own list in log order, repeats included, so a result taken earlier does not grow with later
 * calls.
 */
#include "CallLog.h"

namespace kvtest {

QStringList Calls(const QStringList& functions)
{
    QStringList calls;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog())
        if (functions.contains(entry.function))
            calls << entry.function + QLatin1Char('(') + entry.args + QLatin1Char(')');
    return calls;
}

QStringList CalledFunctions()
{
    QStringList names;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog()) {
        // Reports and the `SimBus::` entries are left out, so a test can compare the rest as an
        // exact sequence.
        if (entry.function != QLatin1String("cb:report") && entry.function != QLatin1String("report")
            && !entry.function.startsWith(QLatin1String("SimBus::")))
            names << entry.function;
    }
    return names;
}

QVector<hidusb::CallLogEntry> CallsOf(const QString& function)
{
    QVector<hidusb::CallLogEntry> calls;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog()) {
        if (entry.function == function)
            calls << entry;
    }
    return calls;
}

} // namespace kvtest
