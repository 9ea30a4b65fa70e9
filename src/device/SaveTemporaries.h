#pragma once

// SaveWhole writes the temporaries of the per-user files in a folder of their own,
// "Saving"; a program ended during a save leaves one behind. The next start removes them.

// Removes the files in SaveTemporaryFolder() named as SaveWhole names its temporaries,
// and only while that folder is the program's own (a real folder of this user, not a
// link): what lies anywhere else, or is named otherwise, is the user's and stays, except
// a temporary written beside a link's target that SaveWhole recorded there. No folder
// that grows with the user's files is listed. Call only while this instance
// holds the single-instance claim, so that no save is under way.
void RemoveStaleUserTemporaries();
