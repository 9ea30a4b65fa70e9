#pragma once

// Files whose names are no UTF-8 text (a Latin-1 "café.ini", é the one byte E9), which no QString
// holds: made, read and listed by the bytes of their names.

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace kvtest {

// "café" in Latin-1.
inline QByteArray Latin1Cafe()
{
    return QByteArrayLiteral("caf\xe9");
}

// Writes `bytes` to the file at the native path `path`, made (0600) where it is missing.
inline bool WriteNative(const QByteArray& path, const QByteArray& bytes)
{
    QFile file;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
           && file.write(bytes) == bytes.size();
}

// What the file at the native path `path` holds; "(unreadable)" when it cannot be read.
inline QByteArray ReadNative(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? file.readAll()
                                                                                       : QByteArray("(unreadable)");
}

// Every entry below the native folder `folder`, by the bytes of its path from there ("/name",
// "/folder/name"), sorted; links are not followed.
inline QList<QByteArray> NativeEntriesUnder(const QByteArray& folder, const QByteArray& from = QByteArray())
{
    QList<QByteArray> found;
    DIR* entries = ::opendir((folder + from).constData());
    while (const dirent* entry = entries ? ::readdir(entries) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = from + '/' + name;
        found.append(path);
        if (entry->d_type == DT_DIR)
            found += NativeEntriesUnder(folder, path);
    }
    if (entries)
        ::closedir(entries);
    std::sort(found.begin(), found.end());
    return found;
}

// Removes at its end every entry below the native folder `folder`, by the bytes of its name,
// links not followed: QTemporaryDir goes by text and cannot remove a name that is none. Made
// after the QTemporaryDir of the folder, so that it ends first.
class RemovedByBytes {
public:
    explicit RemovedByBytes(QByteArray folder)
        : folder_(std::move(folder))
    {
    }
    ~RemovedByBytes()
    {
        QList<QByteArray> entries = NativeEntriesUnder(folder_);
        // The deepest first, so that each folder is empty when it goes.
        std::sort(entries.begin(), entries.end(),
                  [](const QByteArray& a, const QByteArray& b) { return a.count('/') > b.count('/'); });
        for (const QByteArray& entry : entries) {
            const QByteArray path = folder_ + entry;
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
        }
    }
    RemovedByBytes(const RemovedByBytes&) = delete;
    RemovedByBytes& operator=(const RemovedByBytes&) = delete;

private:
    QByteArray folder_;
};

} // namespace kvtest
