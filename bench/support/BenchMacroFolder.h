#pragma once

// A macro folder of a given size for the benchmarks, in the per-user folder the program uses.

#include "pages/macro/FolderStamp.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace bench {

inline QString MacroFolder()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
}

// The folder holds exactly `count` saved macros of the permissions `mode` (0664: as files copied
// under a umask of 002 are, writable by the user's private group), and `links` more names, each a
// link of the user's to one of them (as a user links a macro under a second name), and was last
// changed an hour ago, as a user's folder would be (a folder changed moments ago is listed again
// at every visit). Setting its time changes the folder now, by its change time: the fill returns
// once that is a tick old.
inline void FillMacroFolder(int count, mode_t mode = 0644, int links = 0)
{
    QDir folder(MacroFolder());
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    for (int i = 0; i < count; ++i) {
        QFile file(folder.filePath(QStringLiteral("Macro %1.ini").arg(i, 5, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("1\n0x04 1 0\n50ms\n0x04 1 1\n");
            ::fchmod(file.handle(), mode);
        }
    }
    for (int i = 0; i < links && i < count; ++i)
        QFile::link(QStringLiteral("Macro %1.ini").arg(i, 5, 10, QLatin1Char('0')),
                    folder.filePath(QStringLiteral("Link %1.ini").arg(i)));
    const timespec hourAgo{time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    utimensat(AT_FDCWD, QFile::encodeName(folder.path()).constData(), times, 0);
    const std::optional<FolderStamp> stamp = FolderStamp::Of(folder.path());
    while (stamp && WallClockNs() - stamp->changedNs <= FolderTimeTickNs)
        QThread::msleep(50);
}

} // namespace bench
