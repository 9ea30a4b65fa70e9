#include "pages/macro/MacroFolderListing.h"

#include "pages/macro/MacroStore.h"

#include <QFileInfo>

namespace {
// Coarser than any file system's tick of modification times (two seconds on FAT).
constexpr qint64 StampTickMs = 3000;
} // namespace

bool MacroFolderListing::Refresh()
{
    // Read before the listing: a change made while it lists moves the time past this one.
    const QDateTime stamp = QFileInfo(MacroStore::Folder()).lastModified();
    if (listed_ && settled_ && stamp == stamp_)
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList files = MacroStore::Files();
    settled_ = stamp.isValid() && stamp.msecsTo(now) > StampTickMs;
    stamp_ = stamp;
    const bool changed = !listed_ || files != files_;
    files_ = std::move(files);
    listed_ = true;
    return changed;
}
