#pragma once

// What this process has read from files, for tests that check a large file is not read whole.

#include <QByteArray>
#include <QFile>
#include <QList>

// The bytes this process has read from files so far (rchar of /proc/self/io), or -1.
inline qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
