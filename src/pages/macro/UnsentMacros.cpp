#include "pages/macro/UnsentMacros.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QFile>

namespace {

// A mark is a few dozen bytes: this is hundreds of thousands of them, far more than any
// folder of macros holds. What lies past it is not read: no save of the page makes a file
// that long, so its tail is damage, not marks.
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
    // Read as every per-user file is: a regular file of a folder that is not refused.
    QFile file(Path());
    if (platform::OpenUserFileForReading(&file) != platform::UserFileOpen::Opened)
        return;
    QByteArray bytes = file.read(kMaxReadBytes);
    if (!file.atEnd())
        bytes.truncate(bytes.lastIndexOf('\n') + 1); // a line cut by the limit is not read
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

bool UnsentMacros::Insert(const QString& name)
{
    if (marks_.contains(name))
        return true;
    QMap<QString, QStringList> marks = marks_;
    marks.insert(name, QStringList());
    return StoreAs(marks);
}

void UnsentMacros::Remove(const QStringList& names)
{
    bool removed = false;
    for (const QString& name : names)
        removed = marks_.remove(name) > 0 || removed;
    if (removed)
        Store();
}

bool UnsentMacros::Rename(const QString& oldName, const QString& newName)
{
    QStringList formers = marks_.value(oldName);
    formers.removeAll(newName);
    if (!formers.contains(oldName) && RenamedFrom(oldName).isEmpty())
        formers.append(oldName);
    QMap<QString, QStringList> marks = marks_;
    marks.insert(newName, formers);
    return StoreAs(marks);
}

bool UnsentMacros::StoreAs(const QMap<QString, QStringList>& marks)
{
    const QMap<QString, QStringList> before = marks_;
    marks_ = marks;
    if (Store())
        return true;
    marks_ = before;
    return false;
}

bool UnsentMacros::Store() const
{
    QByteArray bytes;
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it) {
        bytes += it.key().toUtf8();
        for (const QString& former : it.value())
            bytes += '\t' + former.toUtf8();
        bytes += '\n';
    }
    return SaveUserFile(Path(), bytes);
}
