/*
 * Stamps folders and compares the stamps to tell whether an earlier listing can be reused. Paths
 * and open descriptors both end in FromStat, so one unchanged folder gives equal stamps either
 * way.
 */
#include "pages/macro/FolderStamp.h"

#include <QFile>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace {

qint64 Ns(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FolderStamp FromStat(const struct stat& info)
{
    return FolderStamp{quint64(info.st_dev), quint64(info.st_ino), Ns(info.st_mtim), Ns(info.st_ctim)};
}

} // namespace

bool FolderStamp::operator==(const FolderStamp& other) const
{
    return device == other.device && inode == other.inode && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs;
}

std::optional<FolderStamp> FolderStamp::Of(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FromStat(info);
}

std::optional<FolderStamp> FolderStamp::OfOpen(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FromStat(info);
}

qint64 WallClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

bool ListingStillHolds(const FolderStamp& listed, qint64 listedNs, const FolderStamp& now)
{
    // A folder changed at 10 s and listed at 12 s leaves 2 s, within the 3 s tick, so the listing
    // is refused even with equal stamps; listed at 14 s, it holds.
    return listed == now && listedNs - std::max(listed.modifiedNs, listed.changedNs) > FolderTimeTickNs;
}
