#pragma once

// Reading an open file so that what another program writes over it meanwhile is never taken mixed
// with what it held: each reading is taken only when the file did not change while it was read.

#include <QFileDevice>
#include <QtGlobal>

#include <optional>
#include <utility>

// Every write to the open file moves its change and modification times, whether it truncates the
// file first or writes over it in place, through any descriptor; `settled` tells whether a write
// from now on would move them from what they are now. (A file another program puts in its place
// under the name is another file: the one open stays as it is.)
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool settled = false;

    bool operator==(const FileStamp& o) const
    {
        return size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }

    // The file open as `fd`; none when it cannot be looked at.
    static std::optional<FileStamp> Of(int fd);
    // The same once a write would move its times, waiting a tick or two of the clock for a file
    // written just now; a file written within the last seconds on a file system of whole seconds
    // is not waited for.
    static std::optional<FileStamp> SettledOf(int fd);
};

// What became of a steady reading. Unreadable: the file could not be looked at or read from its
// start again; Changed: it changed at every reading, another program writing it meanwhile.
enum class SteadyRead { Taken, Unreadable, Changed };

// A file that keeps changing is not read more often than this.
constexpr int MaxSteadyReadings = 4;

// Reads `file` from where it stands with `readOnce` (each call one whole reading from there,
// giving a Reading that compares with ==) until a reading is taken: the file's stamp the same
// before and after it, and either settled before (any write would have moved it) or two readings
// alike. A file changed while it was read is read again. `*taken` is set only when Taken. A device
// that is no open file is read once and taken.
template <typename Reading, typename ReadOnce>
SteadyRead ReadSteadily(QIODevice* file, ReadOnce readOnce, Reading* taken)
{
    const auto* opened = qobject_cast<QFileDevice*>(file);
    const int fd = opened ? opened->handle() : -1;
    if (fd < 0) {
        *taken = readOnce();
        return SteadyRead::Taken;
    }
    const qint64 start = file->pos();
    std::optional<Reading> earlier;
    for (int reading = 0; reading < MaxSteadyReadings; ++reading) {
        const std::optional<FileStamp> before = FileStamp::SettledOf(fd);
        if (!before || !file->seek(start))
            return SteadyRead::Unreadable;
        Reading now = readOnce();
        if (before != FileStamp::Of(fd)) {
            earlier.reset();
            continue;
        }
        if (before->settled || earlier == now) {
            *taken = std::move(now);
            return SteadyRead::Taken;
        }
        earlier = std::move(now);
    }
    return SteadyRead::Changed;
}
