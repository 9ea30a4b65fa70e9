#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace platform {

// The claim of the one running instance: a lock file that is stale as soon as
// the process that wrote it is gone, so a crashed instance never blocks a later
// start.
class SingleInstanceLock {
public:
    enum class Result { Acquired, HeldByOther, Unavailable };

    explicit SingleInstanceLock(QString lockFilePath); // empty: no claim can be made
    Result acquire();                                  // the lock stays held until this object is destroyed

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// <runtime folder>/KV390X.lock, or the per-user folder when there is no runtime folder or
// the way to it breaks the one rule for folders (WayKeepsTheRule); empty when that is a
// per-user folder refused at start.
QString DefaultSingleInstanceLockPath();

} // namespace platform
