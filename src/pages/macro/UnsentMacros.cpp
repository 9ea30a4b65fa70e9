#include "pages/macro/UnsentMacros.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QFile>

namespace {

// A mark is a few dozen bytes: this is hundreds of thousands of them, far more than any
// folder of macros holds. What lies past it is not read.
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;

// The text of `bytes` when it is a macro name written as the file writes it: UTF-8 that
// decodes to the same bytes, and passes the name rule; "" otherwise.
QString NameOf(const QByteArray& bytes)
{
    const QString name = QString::fromUtf8(bytes);
    return CheckMacroName(name) == MacroNameProblem::None && name.toUtf8() == bytes ? name : QString();
}

} // namespace

QString UnsentMacros::Path()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroUnsent.txt"));
}

void UnsentMacros::Load()
{
    marks_.clear();
    partlyRead_ = false;
    // Read as every per-user file is: a regular file of a folder that is not refused.
    QFile file(Path());
    if (platform::OpenUserFileForReading(&file) != platform::UserFileOpen::Opened)
        return;
    QByteArray bytes = file.read(kMaxReadBytes);
    if (!file.atEnd()) {
        partlyRead_ = true;
        bytes.truncate(bytes.lastIndexOf('\n') + 1); // a line cut by the limit is not read
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = (line.endsWith('\r') ? line.chopped(1) : line).split('\t');
        const QString name = NameOf(parts.first());
        if (name.isEmpty())
            continue;
        QStringList& formers = marks_[name];
        for (int i = 1; i < parts.size(); ++i) {
            const QString former = NameOf(parts[i]);
            if (!former.isEmpty() && former != name && !formers.contains(former))
                formers.append(former);
        }
    }
}

QString UnsentMacros::RenamedFrom(const QString& former) const
{
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it) {
        if (it.value().contains(former))
            return it.key();
    }
    return QString();
}

void UnsentMacros::Insert(const QString& name)
{
    if (marks_.contains(name))
        return;
    marks_.insert(name, QStringList());
    Store();
}

void UnsentMacros::Remove(const QString& name)
{
    if (marks_.remove(name))
        Store();
}

void UnsentMacros::Rename(const QString& oldName, const QString& newName)
{
    QStringList formers = marks_.value(oldName);
    formers.removeAll(newName);
    if (!formers.contains(oldName))
        formers.append(oldName);
    marks_.insert(newName, formers);
    Store();
}

// A save that fails keeps the marks in memory for this run.
void UnsentMacros::Store() const
{
    if (partlyRead_)
        return;
    QByteArray bytes;
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it) {
        bytes += it.key().toUtf8();
        for (const QString& former : it.value())
            bytes += '\t' + former.toUtf8();
        bytes += '\n';
    }
    SaveUserFile(Path(), bytes);
}
