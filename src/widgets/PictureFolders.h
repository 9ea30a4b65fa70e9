#pragma once
// The prefixes the sheets name the program's pictures through ("shippedpictures:Dialog/Close.png").
// A name of such a prefix is looked for in the folder the prefix leads to, and nowhere else: a
// picture that folder lacks, or any picture while the prefix leads to none, is no file. (Qt's own
// search paths open such a name as it stands, a path in the folder the program was started from.)

#include <QString>

namespace PictureFolders {

// Leads `prefix` (letters only) to `folder`: "<prefix>:<name>" is then <folder>/<name>, or no
// file at all while `folder` is empty. Any thread may open a name meanwhile.
void Lead(const QString& prefix, const QString& folder);

} // namespace PictureFolders
