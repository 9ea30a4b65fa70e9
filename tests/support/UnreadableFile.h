#pragma once

// A file in the place of a per-user file that its reader cannot read: one byte larger than
// the reader's limit (a well-formed text padded), unreadable (mode 0000), or a FIFO. The
// program leaves such a file as it is; standsAsMade() tells whether it did.

#include "PickedOddFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class UnreadableFile {
public:
    // `kind` is "too large" (`text` padded with a last line to `limit` + 1 bytes), "no access"
    // (`text`, mode 0000) or "fifo".
    UnreadableFile(const QByteArray& kind, const QString& path, const QByteArray& text, qint64 limit)
        : path_(path)
    {
        if (kind == "fifo") {
            fifo_ = std::make_unique<PickedOddFile>(kind, path);
            made_ = fifo_->made();
        } else {
            QByteArray bytes = text;
            if (kind == "too large") {
                const QByteArray head = bytes + "[Pad]\nFiller=";
                bytes = head + QByteArray(int(limit + 1 - head.size() - 1), 'x') + '\n';
            }
            QFile file(path);
            made_ = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
            file.close();
            if (kind == "no access")
                made_ = made_ && QFile::setPermissions(path, QFileDevice::Permissions());
            bytes_ = bytes;
        }
        made_ = made_ && ::lstat(QFile::encodeName(path).constData(), &entry_) == 0;
    }

    // The column "kind" of a test table, a row for each kind.
    static void AddRows()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("one byte over the limit") << QByteArray("too large");
        QTest::newRow("no access") << QByteArray("no access");
        QTest::newRow("a FIFO") << QByteArray("fifo");
    }

    // A file of mode 0000 is read by root all the same: the kind says nothing there.
    static bool MeaninglessHere(const QByteArray& kind) { return kind == "no access" && ::geteuid() == 0; }

    bool made() const { return made_; }
    // The same entry, of the same type, mode, size and modification time, and for a regular
    // file the same bytes.
    bool standsAsMade() const
    {
        if (fifo_)
            return fifo_->standsAsMade();
        struct stat now { };
        if (!made_ || ::lstat(QFile::encodeName(path_).constData(), &now) != 0)
            return false;
        if (now.st_ino != entry_.st_ino || now.st_dev != entry_.st_dev || now.st_mode != entry_.st_mode
            || now.st_size != entry_.st_size || now.st_mtim.tv_sec != entry_.st_mtim.tv_sec
            || now.st_mtim.tv_nsec != entry_.st_mtim.tv_nsec)
            return false;
        QFile file(path_);
        return !file.open(QIODevice::ReadOnly) || file.readAll() == bytes_;
    }
    // Takes it away, so that a file can be written in its place.
    bool remove()
    {
        fifo_.reset();
        return QFile::remove(path_);
    }

private:
    QString path_;
    bool made_ = false;
    QByteArray bytes_;
    struct stat entry_ { };
    std::unique_ptr<PickedOddFile> fifo_;
};
