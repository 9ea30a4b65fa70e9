#pragma once

#include <QString>

class QWidget;

// The file dialogs of export and import: they open in the user's documents
// folder (or the home folder when there is none). "" when the user cancels. A name
// typed into the save dialog without a suffix gets the suffix of the filter.
namespace FileChooser {

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter);
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter);

// `path` with the suffix of the filter's first pattern ("bin" of "File(*.bin)") when the
// file's own name has none; a dot in a folder of the path does not count.
QString WithFilterSuffix(const QString& path, const QString& filter);

// Test seam: the next dialog returns this answer at once without showing itself.
void QueueAnswerForTesting(const QString& path);

} // namespace FileChooser
