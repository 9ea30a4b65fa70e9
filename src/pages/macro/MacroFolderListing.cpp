#include "pages/macro/MacroFolderListing.h"

#include "pages/macro/FolderStamp.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/FolderWatch.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

struct SharedListing {
    QString folder;
    QStringList files;
    std::optional<FolderStamp> stamp; // the folder's stamp from just before it was listed
    qint64 listedNs = 0;
    std::optional<QStringList> names; // the macro names of `files`, once asked for
    // The folder holds links, or files of two names, under macro file names.
    bool links = false;
    // The folder's changes since just before it was listed; none where the system cannot tell
    // them, and the stamp decides (so it does while the folder holds links, and an entry the
    // watch tells changed lists the folder again).
    std::unique_ptr<platform::FolderWatch> watch;
};

SharedListing& Shared()
{
    static SharedListing shared;
    return shared;
}

// The sort key of a file of the listing, and of a macro name (its file's).
QString FileKey(const QString& file)
{
    return file.toLower();
}

QString NameKey(const QString& name)
{
    return FileKey(name + QLatin1String(".ini"));
}

enum class Followed { Same, Changed, Unknown };

// Puts `entry` into the sorted `list`, or takes it out, as the folder now holds it or not;
// Unknown when its place is not known: names equal but for case keep the folder's own order,
// which only a listing gives.
Followed FollowEntry(QStringList* list, const QString& entry, bool present, QString (*key)(const QString&))
{
    // Searched without a copy: a list that stays as it is keeps sharing its data.
    const QString sought = key(entry);
    const auto first = std::lower_bound(list->cbegin(), list->cend(), sought,
                                        [key](const QString& listed, const QString& k) { return key(listed) < k; });
    const auto last = std::upper_bound(first, list->cend(), sought,
                                       [key](const QString& k, const QString& listed) { return k < key(listed); });
    const auto found = std::find(first, last, entry);
    if (present == (found != last))
        return Followed::Same;
    if (!present) {
        list->removeAt(int(found - list->cbegin()));
        return Followed::Changed;
    }
    if (first != last)
        return Followed::Unknown;
    list->insert(int(first - list->cbegin()), entry);
    return Followed::Changed;
}

// Whether the listing holds once the folder's entry named `raw` is taken into it as it is now.
bool FollowChange(SharedListing* last, const QByteArray& raw)
{
    QString file;
    const MacroStore::Entry entry = MacroStore::JudgeEntry(raw, &file);
    if (entry == MacroStore::Entry::Ignored)
        return true;
    if (entry == MacroStore::Entry::Link)
        return false;
    const bool present = entry == MacroStore::Entry::Listed;
    const Followed followed = FollowEntry(&last->files, file, present, FileKey);
    if (followed == Followed::Unknown)
        return false;
    // The names follow their files, in the files' order.
    const QStringList named = followed == Followed::Changed && last->names ? MacroListNames({file}) : QStringList();
    if (!named.isEmpty() && FollowEntry(&*last->names, named.first(), present, NameKey) == Followed::Unknown)
        last->names.reset();
    return true;
}

// Whether the listing holds after the changes the watch saw since the last look, each
// followed into it; `now` is the folder's stamp now.
bool FollowWatch(SharedListing* last, const FolderStamp& now)
{
    if (now.device != last->watch->Device() || now.inode != last->watch->Inode())
        return false; // another folder in its place
    const std::optional<std::vector<QByteArray>> changed = last->watch->TakeChanged();
    if (!changed)
        return false;
    return std::all_of(changed->cbegin(), changed->cend(),
                       [last](const QByteArray& raw) { return FollowChange(last, raw); });
}

// Whether the watch, where there is one, saw no entry change since the last look.
bool NoChangeTold(platform::FolderWatch* watch)
{
    if (!watch)
        return true;
    const std::optional<std::vector<QByteArray>> changed = watch->TakeChanged();
    return changed && changed->empty();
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
        // A link's file may change with another entry, or outside the folder: no change of
        // an entry tells it, the times may. An entry given another mode or owner leaves the
        // times as they were: the watch tells it, and the folder is listed again.
        const bool followed = last.watch && !last.links;
        if (now
            && (followed ? FollowWatch(&last, *now)
                         : ListingStillHolds(*last.stamp, last.listedNs, *now) && NoChangeTold(last.watch.get())))
            return last.files;
    }
    // The watch is set and the stamp taken before the names are read: a change made while they
    // are read is seen by the next look.
    last.watch = platform::AppPaths::mayUse(folder) ? platform::FolderWatch::Start(folder) : nullptr;
    last.listedNs = WallClockNs();
    last.files = MacroStore::Files(&last.stamp, &last.links);
    last.folder = folder;
    last.names.reset();
    if (last.watch
        && (!last.stamp || last.stamp->device != last.watch->Device() || last.stamp->inode != last.watch->Inode()))
        last.watch.reset(); // the folder listed is not the one watched
    return last.files;
}

void MacroFolderListing::FollowOwnChange(QStringList* names, const QString& name, bool present)
{
    SharedListing& last = Shared();
    // Names that are the shared listing's own follow it: the entry is looked at now, as the
    // watch's word of it will have it looked at, and the names stay shared.
    const bool shared = last.names && names->constBegin() == last.names->constBegin();
    const bool followed = shared && last.watch && !last.links && last.folder == MacroStore::Folder();
    if (followed && FollowChange(&last, QFile::encodeName(name + QLatin1String(".ini"))) && last.names) {
        *names = *last.names;
        return;
    }
    FollowEntry(names, name, present, NameKey);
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
