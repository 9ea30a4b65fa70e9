#pragma once

#include <QFile>

#include <csignal>
#include <sys/resource.h>

// Makes every file write beyond `limit` bytes fail for its lifetime (also for root, whom
// folder permissions do not stop), and the folder read-only unless asked to keep it
// writable: then a file opens and its writes are cut short, as on a full disk.
class FailingWrites {
public:
    enum class Folder { ReadOnly, Writable };

    explicit FailingWrites(const QString& folder, Folder mode = Folder::ReadOnly, rlim_t limit = 8)
        : folder_(folder)
        , permissions_(QFile::permissions(folder))
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = old_;
        cut.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &cut);
        if (mode == Folder::ReadOnly)
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~FailingWrites()
    {
        QFile::setPermissions(folder_, permissions_);
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    QString folder_;
    QFile::Permissions permissions_;
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};
