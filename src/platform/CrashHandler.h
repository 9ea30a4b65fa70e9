#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

// After InstallCrashHandler() a fatal fault on any thread (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT - an unhandled C++ exception ends in the latter)
// writes one text dump into AppPaths::userPath("Exception"), named by the local
// date and time "yyyy_MM_dd_hh_mm_ss.dmp", and the process then ends by the
// signal's default action. The dump is reached through the folders opened and
// judged by the folder rule here (a link of the user's in the Exception folder's
// place followed as the rule follows it; a missing Exception folder is made in
// the per-user folder held open), and is always a new file: what stands under its
// name is never written through. Call it once, on the GUI thread.
void InstallCrashHandler();

// Gives the calling thread an alternate signal stack, so that a stack overflow
// on it still leaves a dump. InstallCrashHandler() does this for its own thread.
void PrepareCrashHandlingForThread();

// The dump file name for a moment given as seconds since 1970 (UTC) and the
// local offset from UTC in seconds, e.g. "2025_01_31_23_59_07.dmp".
QByteArray CrashDumpFileName(qint64 secondsSinceEpoch, int utcOffsetSeconds);

} // namespace platform
