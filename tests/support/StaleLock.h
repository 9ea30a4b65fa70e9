#pragma once

// The lock file a process that has ended leaves behind: QLockFile takes it as stale.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

// Made at `path`, with the folders above it.
inline bool PlantStaleLock(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // A process id that names no running process: a child that has ended and been reaped.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child < 0 || ::waitpid(child, nullptr, 0) != child)
        return false;
    QByteArray bytes;
    {
        QLockFile lock(path);
        QFile file(path);
        if (!lock.tryLock(0) || !file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
    }
    bytes = QByteArray::number(child) + bytes.mid(bytes.indexOf('\n'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size();
}
