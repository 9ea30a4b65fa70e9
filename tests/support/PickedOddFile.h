#pragma once

// What a user can pick in a file dialog that is no regular file: a FIFO, a folder or a
// device. A FIFO comes with a guard: code that waits to read it is let go after a while (the
// guard opens the other end and closes it again), so that such a wait fails the test that
// notices it instead of hanging the run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PickedOddFile {
public:
    // `kind` is "fifo" or "folder", made at `place`, or the path of a device ("/dev/zero");
    // anything else makes nothing.
    PickedOddFile(const QByteArray& kind, const QString& place)
    {
        if (kind == "fifo") {
            path_ = place;
            made_ = ::mkfifo(QFile::encodeName(place).constData(), 0600) == 0;
            if (made_)
                guard_ = std::thread([this] { Guard(); });
        } else if (kind == "folder") {
            path_ = place;
            made_ = QDir().mkpath(place);
        } else if (kind.startsWith("/dev/")) {
            path_ = QString::fromLatin1(kind);
            made_ = QFile::exists(path_);
        }
        made_ = made_ && ::lstat(QFile::encodeName(path_).constData(), &entry_) == 0;
    }
    ~PickedOddFile()
    {
        stop_ = true;
        if (guard_.joinable())
            guard_.join();
    }
    PickedOddFile(const PickedOddFile&) = delete;
    PickedOddFile& operator=(const PickedOddFile&) = delete;

    // Whether `kind` names one of them.
    static bool Names(const QByteArray& kind) { return kind == "fifo" || kind == "folder" || kind.startsWith("/dev/"); }

    QString path() const { return path_; }
    bool made() const { return made_; }
    // Whether something waited to read the FIFO until the guard let it go.
    bool waitedOn() const { return waitedOn_; }
    // Whether the same FIFO, folder or device still stands there (nothing replaced it).
    bool standsAsMade() const
    {
        struct stat now { };
        return made_ && ::lstat(QFile::encodeName(path_).constData(), &now) == 0 && now.st_ino == entry_.st_ino
               && now.st_dev == entry_.st_dev && (now.st_mode & S_IFMT) == (entry_.st_mode & S_IFMT);
    }

private:
    static constexpr auto Patience = std::chrono::seconds(3);
    static constexpr auto Step = std::chrono::milliseconds(20);

    void Guard()
    {
        const auto letGoAt = std::chrono::steady_clock::now() + Patience;
        const QByteArray native = QFile::encodeName(path_);
        while (!stop_) {
            std::this_thread::sleep_for(Step);
            if (std::chrono::steady_clock::now() < letGoAt)
                continue;
            // Without blocking this opens only while a reader has the FIFO open or waits on it.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waitedOn_ = true;
                ::close(fd);
            }
        }
    }

    QString path_;
    bool made_ = false;
    struct stat entry_ { };
    std::atomic<bool> stop_{false};
    std::atomic<bool> waitedOn_{false};
    std::thread guard_;
};
