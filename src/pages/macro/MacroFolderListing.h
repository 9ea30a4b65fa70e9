#pragma once

// The macro files as the folder holds them now, listed again only when the folder may
// have changed since the last listing.

#include <QDateTime>
#include <QStringList>

// A folder's modification time moves whenever a file in it is added, removed or renamed;
// while a change could still fall into the tick of the time last seen, the folder is
// listed again at every look. The program keeps one listing, which every look shares:
// the pages built one after the other list the folder once.
class MacroFolderListing {
public:
    // Looks at the folder: true when its files differ from those the last look found
    // (the first look: true).
    bool Refresh();
    // MacroStore::Files() as of the last Refresh().
    const QStringList& Files() const { return files_; }

    // MacroStore::Files() as the folder holds them now: the shared listing, the folder
    // listed again only when it may have changed since.
    static QStringList Latest();

private:
    QStringList files_;
    bool listed_ = false;
};
