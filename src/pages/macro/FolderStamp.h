#pragma once

// What a folder's listing depends on: the folder itself and the two times its content moves.

#include <QString>
#include <QtGlobal>

#include <optional>

// Adding, removing or renaming a file moves a folder's modification time, but a restore or
// sync tool may set that time back to what it was. The change time moves as well, then and
// at every such change, and no tool can set it; a folder put in the place of another (a link
// turned elsewhere, a folder removed and made again) is another inode.
struct FolderStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FolderStamp& other) const;
    bool operator!=(const FolderStamp& other) const { return !(*this == other); }

    // The folder at `path`, links followed; none when it cannot be looked at.
    static std::optional<FolderStamp> Of(const QString& path);
    // The folder open as `fd`.
    static std::optional<FolderStamp> OfOpen(int fd);
};

// Coarser than any file system's tick of times (two seconds on FAT): a change made within one
// tick of the last may leave both times as they were.
constexpr qint64 FolderTimeTickNs = 3'000'000'000;

// The wall clock, in ns since the epoch, as file times are kept.
qint64 WallClockNs();

// Whether a listing taken at `listedNs` of a folder stamped `listed` still holds for the folder
// as `now` stamps it: the same folder with the same times, and listed more than a tick after
// both, so that a later change cannot have left them as they were.
bool ListingStillHolds(const FolderStamp& listed, qint64 listedNs, const FolderStamp& now);
