#pragma once

// The judgement the search of the per-user folder made of the files of one folder below it,
// kept for the listing of that folder, so that the listing does not judge each file again.

#include "platform/FolderRule.h"
#include "platform/FolderWatch.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace platform {

// The search runs on its own thread while the program starts, and judges every entry of the
// per-user folder by the one rule (FindRefusedEntries); the listing of the macro folder, on the
// GUI thread, judges each of its files by the same rule. For the folder expected, the search
// sets a watch before it reads the folder's entries and keeps what it found of each regular
// file: the listing takes that, and judges again only the entries the watch saw change since.
class JudgedFolder {
public:
    // The folder at `path` is the one a search keeps from now on, for one listing to take
    // (`path` cleaned as the search builds it from the per-user folder); what an earlier search
    // kept is dropped; an empty `path`: none. Called before the search starts.
    static void Expect(const QString& path);

    // What a search kept of the folder at `path`, open as `fd` by the listing, and the names of
    // the entries the watch saw change since; waits while a search is judging that folder. None
    // where no search has reached it yet (none keeps it then: the listing judges each file
    // itself), where the search stopped, where `fd` is another folder than the one judged, or
    // where the watch can no longer tell what changed. Taken once.
    static std::optional<JudgedFolder> Take(const QString& path, int fd);

    // Whether a search is judging the folder at `path` now, for a listing to take: Take() would
    // wait for it.
    static bool BeingJudged(const QString& path);

    // The fault the search found in the regular file `name`; none where the entry was not a
    // regular file then, or changed since.
    std::optional<PathFault> FaultOf(const char* name) const;

    // Kept by the search while it judges one folder: what it found of each of the folder's
    // regular files, once the whole folder is judged (Done). Kept only for the folder expected,
    // and only where a watch could be set before the entries are read.
    class Judging {
    public:
        // `lexical` as the search reaches the folder; `real` the folder itself, links resolved.
        Judging(const QByteArray& lexical, const QByteArray& real);
        // Without Done: nothing is kept, and a listing waiting for it judges its files itself.
        ~Judging();
        Judging(const Judging&) = delete;
        Judging& operator=(const Judging&) = delete;

        void Note(const QByteArray& name, const struct stat& entry, PathFault fault);
        void Done();

    private:
        std::unique_ptr<FolderWatch> watch_;
        QHash<QByteArray, PathFault> files_;
        quint64 expected_ = 0; // the Expect() call it keeps for
        bool done_ = false;
    };

private:
    QHash<QByteArray, PathFault> files_;
    QSet<QByteArray> changed_;
};

} // namespace platform
