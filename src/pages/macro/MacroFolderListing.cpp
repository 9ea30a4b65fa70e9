#include "pages/macro/MacroFolderListing.h"

#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

namespace {
// Coarser than any file system's tick of modification times (two seconds on FAT).
constexpr qint64 StampTickMs = 3000;

struct SharedListing {
    QString folder;
    QStringList files;
    QDateTime stamp;      // the folder's modification time when it was listed
    bool settled = false; // listed so long after `stamp` that a later change moves the time
};

SharedListing& Shared()
{
    static SharedListing shared;
    return shared;
}
} // namespace

bool MacroFolderListing::Refresh()
{
    QStringList files = Latest();
    // An unchanged folder gives the very list it gave before, compared at once.
    const bool changed = !listed_ || files != files_;
    files_ = std::move(files);
    listed_ = true;
    return changed;
}

QStringList MacroFolderListing::Latest()
{
    SharedListing& last = Shared();
    const QString folder = MacroStore::Folder();
    // Read before the listing: a change made while it lists moves the time past this one.
    const QDateTime stamp = QFileInfo(folder).lastModified();
    // A folder refused lists nothing, and is looked at again once allowed.
    const bool allowed = platform::AppPaths::mayUse(folder);
    if (allowed && last.settled && folder == last.folder && stamp == last.stamp)
        return last.files;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    last.files = MacroStore::Files();
    last.folder = folder;
    last.settled = allowed && stamp.isValid() && stamp.msecsTo(now) > StampTickMs;
    last.stamp = stamp;
    return last.files;
}
