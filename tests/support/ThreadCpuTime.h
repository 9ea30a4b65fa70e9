#pragma once

// The processor time of the calling thread, for tests and benchmarks that compare costs.

#include <QtGlobal>

#include <ctime>

// The calling thread's processor time so far, in ns: unlike the wall clock, it does not count
// the time other programs of a busy machine take.
inline qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
