#pragma once

// The macro files as the folder holds them now, listed again only when the folder may
// have changed since the last listing.

#include <QStringList>

// The folder is listed again when its stamp (FolderStamp: the folder and its modification and
// change times) differs from the one last listed, and while a change could still fall into
// the tick of the times last seen. The program keeps one listing, which every look shares:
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
    // MacroListNames(files): for the shared listing worked out once, however many pages ask.
    static QStringList Names(const QStringList& files);

private:
    QStringList files_;
    bool listed_ = false;
};
