#pragma once

// The macro files as the folder holds them now, listed again only when the folder may
// have changed since the last listing in a way a look at the changed entries cannot follow.

#include <QStringList>

// Where the system tells which entries of the folder were added, removed, renamed or changed
// (platform::FolderWatch), whoever changed them, the program's own saves included, a look
// takes each such entry as it is now into the listing (no change at all for a save of a
// listed macro), and lists the folder again only when it cannot: a link made, or a file given a
// second name (its file may change with another entry, or outside the folder), a name equal but
// for case to a listed one (their order is the folder's), changes lost, or another folder in its
// place. Elsewhere, and while the folder holds links or files of two names under macro file
// names, the folder is listed again when its stamp (FolderStamp: the folder and its
// modification and change times) differs from the one last listed, and while a change could
// still fall into the tick of the times last seen; while it holds links, also when the system
// tells an entry changed (given another mode or owner, which leaves the times as they were).
// The program keeps one listing, which every look shares: the pages built one after the other
// list the folder once.
class MacroFolderListing {
public:
    // Looks at the folder: true when its files differ from those the last look found
    // (the first look: true).
    bool Refresh();
    // MacroStore::Files() as of the last Refresh().
    const QStringList& Files() const { return files_; }

    // MacroStore::Files() as the folder holds them now: the shared listing, followed or
    // listed again as the folder changed since.
    static QStringList Latest();
    // MacroListNames(files): for the shared listing worked out once, however many pages ask.
    static QStringList Names(const QStringList& files);
    // A page's own change of the folder, the macro `name`'s file made (`present`) or removed,
    // followed into `names`, a list of Names(), as a look after the change follows it: where
    // `names` are the shared listing's own and the watch follows the folder, the shared listing
    // takes the entry as it is now at once, and `names` stay its own (the next look finds the
    // change taken, and a page's visit then compares its names at once); elsewhere `name` is put
    // into `names` or taken out, where a look would place it. `names` stays as it is where only a
    // listing can place the name (one equal but for case to a listed one).
    static void FollowOwnChange(QStringList* names, const QString& name, bool present);

private:
    QStringList files_;
    bool listed_ = false;
};
