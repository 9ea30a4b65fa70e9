#include "widgets/FileChooser.h"

#include "device/GlobalState.h"
#include "widgets/FileDialogDates.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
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

// The save dialog's question before it overwrites a file, asked over the dialog for
// a file whose name the dialog did not see.
bool MayReplace(QFileDialog* dialog, const QString& path)
{
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
    return QMessageBox::warning(dialog, dialog->windowTitle(), question.arg(QFileInfo(path).fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace

namespace FileChooser {

// A name typed without a suffix gets the filter's, so that the open dialog, which lists only
// files with that suffix, finds the file again. The dialog's own default suffix asks before
// it overwrites such a file, but it looks for a dot anywhere in the path: a name in a folder
// like "j.doe" gets its suffix here, and the question about a file of that name is asked
// here too, in the dialog's own words; No brings the dialog back.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (!QueuedAnswers().isEmpty())
        return WithFilterSuffix(QueuedAnswers().takeFirst(), filter);
    QFileDialog dialog(parent, caption, StartFolder(), filter);
    FileDialogDates::Follow(dialog, g_languageIndex);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(FilterSuffix(filter));
    while (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.selectedFiles().value(0);
        const QString path = WithFilterSuffix(chosen, filter);
        if (path == chosen || !QFileInfo::exists(path) || MayReplace(&dialog, path))
            return path;
    }
    return QString();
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
    QFileDialog dialog(parent, caption, StartFolder(), filter);
    FileDialogDates::Follow(dialog, g_languageIndex);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void QueueAnswerForTesting(const QString& path)
{
    QueuedAnswers().append(path);
}

} // namespace FileChooser
