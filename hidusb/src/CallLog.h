#pragma once

// The call log: every API call and every callback the library makes, with a
// monotonic time, the thread, whether it is the GUI thread, the arguments, the
// result and the reason of every drop. HIDUSB_LOG=<file> also appends each
// entry to that file as one line.

#include "SimBus.h"

#include <QString>
#include <QVector>

namespace hidusb {

qint64 monotonicMs();
bool onGuiThread();

void appendLog(CallLogEntry entry);
QVector<CallLogEntry> logSnapshot();
void clearCallLog();

// Argument texts: records as hex; a record larger than 64 bytes as its size,
// its CRC-32 and its first 16 bytes, so that full images keep the log small.
QString hexArg(const void* data, int size);
QString pathArg(const char* path);

// One logged API call: the entry is taken when it ends, with the time it began.
class ApiCall {
public:
    explicit ApiCall(const char* function, QString args = {});
    ~ApiCall();
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;

    int ret(int result, const QString& note = {});
    void setResult(const QString& result, const QString& note = {});
    void addNote(const QString& note);

private:
    CallLogEntry m_entry;
};

} // namespace hidusb
