#pragma once

// QSettings saves through a temporary "<file>.XXXXXX" next to the file (X: a letter, a
// digit, '-' or '_'), renamed over the file on commit, and holds "<file>.lock" while it
// saves; SaveWhole writes the temporaries of the per-user files in a folder of their own.
// A program ended during a save leaves them behind; the next start removes them.

#include <QString>

// Removes the save temporaries in `folder` of the files whose names match the
// wildcard `namePattern` ('?' any one character, '*' any run of them, e.g.
// "Device_CID??_MID??.bin" or "*.ini").
// Nothing else is touched. Returns the number of files removed.
int RemoveStaleSaveTemporaries(const QString& folder, const QString& namePattern);

// The program's own: those of Macro.ini and registry.ini in the per-user folder (with
// their lock files: an empty one, left by a save killed as it began, would hold off
// every save of the file for half a minute) and every file in SaveTemporaryFolder().
// Other files, also those named like a temporary beside a macro or a cache, are the
// user's and stay. No folder that grows with the user's files is listed. Call only
// while this instance holds the single-instance claim and before it writes these
// files, so that nothing is writing them.
void RemoveStaleUserTemporaries();
