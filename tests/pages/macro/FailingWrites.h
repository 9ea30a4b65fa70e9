#pragma once

#include <QFile>

#include <csignal>
#include <sys/resource.h>

// Makes every file write beyond a few bytes fail for its lifetime (also for
// root, whom folder permissions do not stop), and the folder read-only.
class FailingWrites {
public:
    explicit FailingWrites(const QString& folder)
        : folder_(folder)
        , permissions_(QFile::permissions(folder))
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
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
