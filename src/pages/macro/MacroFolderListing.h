#pragma once

// The macro files as the folder holds them now, listed again only when the folder may
// have changed since the last listing.

#include <QDateTime>
#include <QStringList>

// A folder's modification time moves whenever a file in it is added, removed or renamed;
// while a change could still fall into the tick of the time last seen, the folder is
// listed again at every look.
class MacroFolderListing {
public:
    // Looks at the folder: true when its files differ from those the last look found
    // (the first look: true).
    bool Refresh();
    // MacroStore::Files() as of the last Refresh().
    const QStringList& Files() const { return files_; }

private:
    QStringList files_;
    QDateTime stamp_; // the folder's modification time when it was listed
    bool listed_ = false;
    bool settled_ = false; // listed so long after `stamp_` that a later change moves the time
};
