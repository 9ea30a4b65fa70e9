#include "platform/SingleInstanceLock.h"

#include "platform/AppPaths.h"

#include <QStandardPaths>

namespace platform {

SingleInstanceLock::SingleInstanceLock(QString lockFilePath)
    : path_(std::move(lockFilePath))
{
}

SingleInstanceLock::Result SingleInstanceLock::acquire()
{
    if (lock_ && lock_->isLocked())
        return Result::Acquired;
    if (path_.isEmpty())
        return Result::Unavailable;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // only a vanished owner makes the lock stale, never its age
    // Made as the umask says: kept from other users, as every file the program makes.
    if (lock_->tryLock(0)) {
        KeepFileToUser(path_);
        return Result::Acquired;
    }
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    return error == QLockFile::LockFailedError ? Result::HeldByOther : Result::Unavailable;
}

QString DefaultSingleInstanceLockPath()
{
    const QString lockName = QStringLiteral("/KV390X.lock");
    // The runtime folder lies outside the per-user folder: the lock is made there only when
    // the way to it keeps the one rule for folders.
    const QString runtime = WritableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && WayKeepsTheRule(runtime + lockName))
        return runtime + lockName;
    if (!runtime.isEmpty())
        qWarning("The runtime folder %s can be changed by other users; the per-user folder holds the lock instead",
                 qUtf8Printable(runtime));
    const QString folder = AppPaths::userRoot();
    if (!AppPaths::makeFolder(folder))
        return QString(); // nowhere to claim: the program starts as the only instance
    return folder + lockName;
}

} // namespace platform
