#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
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

} // namespace

namespace FileChooser {

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (!QueuedAnswers().isEmpty())
        return QueuedAnswers().takeFirst();
    return QFileDialog::getSaveFileName(parent, caption, StartFolder(), filter);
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
