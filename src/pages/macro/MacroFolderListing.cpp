#include "pages/macro/MacroFolderListing.h"

#include "pages/macro/FolderStamp.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"

namespace {

struct SharedListing {
    QString folder;
    QStringList files;
    std::optional<FolderStamp> stamp; // the folder's stamp from just before it was listed
    qint64 listedNs = 0;
    std::optional<QStringList> names; // the macro names of `files`, once asked for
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
    // A folder refused lists nothing, and is looked at again once allowed.
    if (last.stamp && folder == last.folder && platform::AppPaths::mayUse(folder)) {
        const std::optional<FolderStamp> now = FolderStamp::Of(folder);
        if (now && ListingStillHolds(*last.stamp, last.listedNs, *now))
            return last.files;
    }
    // The stamp is taken before the names are read: a change made while they are read moves it.
    last.listedNs = WallClockNs();
    last.files = MacroStore::Files(&last.stamp);
    last.folder = folder;
    last.names.reset();
    return last.files;
}

QStringList MacroFolderListing::Names(const QStringList& files)
{
    SharedListing& last = Shared();
    // Two copies of one listing share their data: told apart at once from another list.
    if (files != last.files)
        return MacroListNames(files);
    if (!last.names)
        last.names = MacroListNames(last.files);
    return *last.names;
}
