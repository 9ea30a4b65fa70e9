#include "pages/macro/UnsentMacros.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// A name is at most a few dozen bytes; a longer file is not one of ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;

} // namespace

QString UnsentMacros::Path()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroUnsent.txt"));
}

void UnsentMacros::Load()
{
    names_.clear();
    // Read as every per-user file is: a regular file of a folder that is not refused.
    QFile file(Path());
    if (platform::OpenUserFileForReading(&file) != platform::UserFileOpen::Opened || file.size() > kMaxFileBytes)
        return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray bytes = line.endsWith('\r') ? line.chopped(1) : line;
        const QString name = QString::fromUtf8(bytes);
        // Bytes that are not UTF-8 decode to another name: not taken.
        if (CheckMacroName(name) == MacroNameProblem::None && name.toUtf8() == bytes)
            names_.insert(name);
    }
}

void UnsentMacros::Insert(const QString& name)
{
    if (names_.contains(name))
        return;
    names_.insert(name);
    Store();
}

void UnsentMacros::Remove(const QString& name)
{
    if (names_.remove(name))
        Store();
}

void UnsentMacros::Rename(const QString& oldName, const QString& newName)
{
    if (!names_.remove(oldName))
        return;
    names_.insert(newName);
    Store();
}

// A save that fails keeps the marks in memory for this run.
void UnsentMacros::Store() const
{
    QStringList names(names_.cbegin(), names_.cend());
    std::sort(names.begin(), names.end());
    QByteArray bytes;
    for (const QString& name : qAsConst(names))
        bytes += name.toUtf8() + '\n';
    SaveUserFile(Path(), bytes);
}
