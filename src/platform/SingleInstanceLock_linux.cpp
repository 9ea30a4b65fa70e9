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
    if (lock_->tryLock(0))
        return Result::Acquired;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    return error == QLockFile::LockFailedError ? Result::HeldByOther : Result::Unavailable;
}

QString DefaultSingleInstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = AppPaths::userRoot();
        if (!AppPaths::makeFolder(folder))
            return QString(); // nowhere to claim: the program starts as the only instance
    }
    return folder + QStringLiteral("/KV390X.lock");
}

} // namespace platform
