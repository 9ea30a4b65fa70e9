#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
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

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (!QueuedAnswers().isEmpty())
        return QueuedAnswers().takeFirst();
    QFileDialog dialog(parent, caption, StartFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the filter's, so that the open dialog, which lists
    // only files with that suffix, finds the file again.
    dialog.setDefaultSuffix(FilterSuffix(filter));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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
