#pragma once

// Files written with QSaveFile go through a temporary "<file>.XXXXXX" next to the
// file (X: a letter, a digit, '-' or '_'), renamed over the file on commit; where the
// file system has no unnamed temporary files, that name exists for the whole write.
// QSettings also holds "<file>.lock" while it saves. A program ended during a save
// leaves them behind; the next start removes them.

#include <QString>

// Removes the save temporaries in `folder` of the files whose names match the
// wildcard `namePattern` ('?' any one character, '*' any run of them, e.g.
// "Device_CID??_MID??.bin" or "*.ini").
// Nothing else is touched. Returns the number of files removed.
int RemoveStaleSaveTemporaries(const QString& folder, const QString& namePattern);

// The program's own: those of Macro.ini and registry.ini in the per-user folder (with
// their lock files: an empty one, left by a save killed as it began, would hold off
// every save of the file for half a minute), those of the device image caches in
// its Device_Info folder and those of the macro files in usersetting/MacroPage. Call only while this instance holds the
// single-instance claim and before it writes these files, so that nothing is writing them.
void RemoveStaleUserTemporaries();
