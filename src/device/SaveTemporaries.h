#pragma once

// SaveWhole writes the temporaries of the per-user files in a folder of their own,
// "Saving"; a program ended during a save leaves one behind. The next start removes them.

#include <QByteArray>

// Removes the files in SaveTemporaryFolder() named as SaveWhole names its temporaries, or as
// older releases named them, and only while that folder is the program's own (a real folder
// of this user, not a link): what lies anywhere else, or is named otherwise, is the user's
// and stays, except a temporary written beside a link's target that SaveWhole recorded there
// (WriteTemporaryRecord) and whose name has the shape only a save's temporary has
// (IsSaveTemporaryName), whatever a record says: a record naming anything else leaves it.
// Every name is taken by its bytes, whatever text they are (a Latin-1 name too).
// Only regular files of the user's own are removed or read as records
// (platform::OpenedFileFault: one name, as a hard link is neither a record nor followed, and
// written by no one else, as whoever could may have put a record's text in it), never
// through a link; a record naming a path through ".." is not followed, and a recorded
// temporary is removed only where the way to it keeps the rule of the per-user folder
// (platform::WayKeepsTheRule). No folder that grows with the user's files is listed. Call
// only while this instance holds the single-instance claim, so that no save is under way.
void RemoveStaleUserTemporaries();

// Writes at `record` in "Saving" the record of `temporary` (both native paths, by the bytes of
// their names), a save's temporary written outside it: a regular file that only the user may
// write (0600, whatever the umask) holding a line of its own, then the temporary's whole path,
// on the disk. The clean-up follows only such a file to a temporary of the record's own name,
// of a save's temporary's shape; false when it cannot be written (nothing is left).
bool WriteTemporaryRecord(const QByteArray& record, const QByteArray& temporary);
