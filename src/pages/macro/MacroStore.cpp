#include "pages/macro/MacroStore.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroFolderListing.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

namespace {

// A macro file is a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 kMaxMacroFileBytes = 1 << 20;

std::function<void(const QString&)>& AfterChange()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

MacroStore::Result Changed(MacroStore::Result result, const QString& name)
{
    if (result == MacroStore::Result::Ok && AfterChange())
        AfterChange()(name);
    return result;
}

MacroStore::Result SaveAll(const QString& path, const QByteArray& bytes)
{
    if (!platform::AppPaths::mayUse(path))
        return MacroStore::Result::Refused;
    return SaveUserFile(path, bytes) ? MacroStore::Result::Ok : MacroStore::Result::Failed;
}

} // namespace

QString MacroStore::Folder()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
}

QString MacroStore::PathFor(const QString& name)
{
    if (CheckMacroName(name) != MacroNameProblem::None)
        return QString();
    return Folder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QStringList MacroStore::Files()
{
    if (!platform::AppPaths::mayUse(Folder()))
        return QStringList();
    return QDir(Folder()).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                    QDir::Name | QDir::IgnoreCase);
}

QStringList MacroStore::List()
{
    return MacroListNames(MacroFolderListing::Latest());
}

MacroStore::Result MacroStore::CreateEmpty(const QString& name)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
    if (!platform::AppPaths::mayUse(path))
        return Result::Refused;
    if (QFileInfo::exists(path))
        return Result::Exists;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ? Result::Ok : Result::Failed;
}

MacroStore::Result MacroStore::CreateWith(const QString& name, const QByteArray& bytes)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
    if (!platform::AppPaths::mayUse(path))
        return Result::Refused;
    if (QFileInfo::exists(path))
        return Result::Exists;
    return SaveAll(path, bytes);
}

MacroStore::Result MacroStore::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = PathFor(name);
    return path.isEmpty() ? Result::BadName : Changed(SaveAll(path, bytes), name);
}

MacroStore::Result MacroStore::Rename(const QString& oldName, const QString& newName)
{
    const QString from = PathFor(oldName);
    const QString to = PathFor(newName);
    if (from.isEmpty() || to.isEmpty())
        return Result::BadName;
    if (!platform::AppPaths::mayUse(from) || !platform::AppPaths::mayUse(to))
        return Result::Refused;
    if (QFileInfo::exists(to))
        return Result::Exists;
    return Changed(QFile::rename(from, to) ? Result::Ok : Result::Failed, newName);
}

MacroStore::Result MacroStore::Remove(const QString& name)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
    if (!platform::AppPaths::mayUse(path))
        return Result::Refused;
    QFile::remove(path);
    return QFileInfo::exists(path) ? Result::Failed : Result::Ok;
}

QByteArray MacroStore::Read(const QString& name)
{
    QFile file(PathFor(name));
    if (file.fileName().isEmpty() || platform::OpenUserFileForReading(&file) != platform::UserFileOpen::Opened)
        return QByteArray();
    return file.read(kMaxMacroFileBytes);
}

void MacroStore::SetAfterChangeForTesting(std::function<void(const QString&)> hook)
{
    AfterChange() = std::move(hook);
}
