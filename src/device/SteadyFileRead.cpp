#include "device/SteadyFileRead.h"

#include "pages/macro/FolderStamp.h"

#include <ctime>
#include <sys/stat.h>

namespace {

qint64 Ns(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

// A file system stamps a write with the clock's tick it falls in (the coarse clock), or in whole
// seconds (two on FAT): a write within the tick of the times seen may leave them as they were.
std::optional<FileStamp> FileStamp::Of(int fd)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    FileStamp stamp{qint64(info.st_size), Ns(info.st_mtim), Ns(info.st_ctim), false};
    const qint64 latest = qMax(stamp.modifiedNs, stamp.changedNs);
    const bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
    stamp.settled = wholeSeconds ? Ns(now) - latest > FolderTimeTickNs : latest < Ns(now);
    return stamp;
}

std::optional<FileStamp> FileStamp::SettledOf(int fd)
{
    timespec tick{};
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    std::optional<FileStamp> stamp = Of(fd);
    for (int wait = 0; wait < 2 && stamp && !stamp->settled; ++wait) {
        tick.tv_nsec = qMin<long>(tick.tv_nsec + 1'000'000, 20'000'000);
        nanosleep(&tick, nullptr);
        stamp = Of(fd);
    }
    return stamp;
}
