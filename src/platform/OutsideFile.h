#pragma once

// Writing and removing a file outside the per-user folder (the autostart entry) by the one
// rule for every folder on the way.

#include <QByteArray>
#include <QString>

namespace platform {

enum class OutsideFileResult {
    Done,
    Refused, // the way breaks the rule: nothing was made, written or removed
    Failed,  // the system refused it (no room, no permission...)
};

// Writes `bytes` whole to `path`. Every folder on the way, and the entry in the file's place,
// must keep the one rule (WalkPath: the user's or root's, closed to others, no link of another
// user's). A missing folder is made (0700) only once the way to its parent has passed, through
// the parent's descriptor, and judged before it is used. The bytes go to a new temporary in the
// checked folder, opened without following a link, which takes the file's name once it is on
// the disk: a link of the user's own in that place is replaced, wherever it leads, not written
// through. For a refused way, `refusedAt` (when given) gets the entry or folder to fix.
OutsideFileResult WriteOutsideFile(const QString& path, const QByteArray& bytes, QString* refusedAt = nullptr);

// Removes `path` by the same rule; a link in its place is removed, never followed: the user's
// own wherever it leads, another user's not at all (Refused). A missing file or folder, or a
// file in the place of a folder on the way, is Done; so is a way that breaks the rule where no
// entry stands (LookForEntry in FolderRule.h): nothing is there to remove. An entry there is
// Refused.
OutsideFileResult RemoveOutsideFile(const QString& path, QString* refusedAt = nullptr);

} // namespace platform
