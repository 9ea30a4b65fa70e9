#include "widgets/FileChooser.h"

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

// The file dialogs and their own questions ("already exists") take the dialogs' dark panel,
// light texts and the accent for what is selected, instead of the platform's light look.
// The sheet is the dialog's own: set on the application, its rules, which look at a
// widget's ancestors, would be tried on every widget of the program.
QString DarkSheet()
{
    return QStringLiteral(
        "QFileDialog,QFileDialog QMessageBox{background-color: rgb(26, 30, 35);}"
        "QFileDialog QLabel,QFileDialog QCheckBox{color: rgb(230, 233, 237);}"
        "QFileDialog QLineEdit,QFileDialog QComboBox,QFileDialog QAbstractItemView{background-color: rgb(17, 20, 24);"
        "color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);"
        "selection-background-color: rgb(0, 145, 213);selection-color: rgb(255, 255, 255);}"
        "QFileDialog QPushButton,QFileDialog QToolButton{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
        "border: 1px solid rgb(60, 66, 75);}"
        "QFileDialog QPushButton{padding: 3px 10px;}"
        "QFileDialog QPushButton:hover,QFileDialog QToolButton:hover{border-color: rgb(0, 145, 213);}"
        "QFileDialog QPushButton:disabled{color: rgb(110, 116, 124);}"
        "QFileDialog QHeaderView::section{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
        "border: none;padding: 2px 6px;}"
        "QFileDialog QScrollBar{background-color: rgb(30, 30, 30);}"
        "QFileDialog QScrollBar:vertical{width: 10px;}QFileDialog QScrollBar:horizontal{height: 10px;}"
        "QFileDialog QScrollBar::handle{background-color: rgb(117, 117, 117);border-radius: 3px;}"
        "QFileDialog QScrollBar::handle:vertical{min-height: 30px;}"
        "QFileDialog QScrollBar::handle:horizontal{min-width: 30px;}"
        "QFileDialog QScrollBar::add-line,QFileDialog QScrollBar::sub-line{width: 0px;height: 0px;}"
        "QFileDialog QScrollBar::add-page,QFileDialog QScrollBar::sub-page{background: none;}"
        "QFileDialog QAbstractScrollArea::corner{background-color: rgb(30, 30, 30);}");
}

// The save dialog's question before it overwrites a file, asked over the dialog (whose look
// it takes) for a file whose name the dialog did not see.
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
    dialog.setStyleSheet(DarkSheet());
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
    dialog.setStyleSheet(DarkSheet());
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void QueueAnswerForTesting(const QString& path)
{
    QueuedAnswers().append(path);
}

} // namespace FileChooser
