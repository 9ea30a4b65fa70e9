#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

QStringList& QueuedAnswers()
{
    static QStringList answers;
    return answers;
}

QString StartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// "bin" of "File(*.bin)": the suffix of the filter's first pattern; "" when it has none.
QString FilterSuffix(const QString& filter)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

namespace FileChooser {

// A name typed without a suffix gets the filter's, so that the open dialog, which lists only
// files with that suffix, finds the file again. The dialog's own default suffix asks before
// it overwrites such a file, but it looks for a dot anywhere in the path: a name in a folder
// like "j.doe" gets its suffix here.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (!QueuedAnswers().isEmpty())
        return WithFilterSuffix(QueuedAnswers().takeFirst(), filter);
    QFileDialog dialog(parent, caption, StartFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(FilterSuffix(filter));
    return dialog.exec() == QDialog::Accepted ? WithFilterSuffix(dialog.selectedFiles().value(0), filter) : QString();
}

QString WithFilterSuffix(const QString& path, const QString& filter)
{
    const QString suffix = FilterSuffix(filter);
    const QString name = QFileInfo(path).fileName();
    if (suffix.isEmpty() || name.isEmpty() || !QFileInfo(name).completeSuffix().isEmpty())
        return path;
    return path + (name.endsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix);
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (!QueuedAnswers().isEmpty())
        return QueuedAnswers().takeFirst();
    return QFileDialog::getOpenFileName(parent, caption, StartFolder(), filter);
}

void QueueAnswerForTesting(const QString& path)
{
    QueuedAnswers().append(path);
}

} // namespace FileChooser
