#include "pages/macro/MacroStore.h"

#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// A macro file is a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 kMaxMacroFileBytes = 1 << 20;

MacroStore::Result SaveAll(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return MacroStore::Result::Failed;
    // A short write (no room, a size limit) is not always reported as an error:
    // the size on disk is checked before the new file replaces the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return MacroStore::Result::Failed;
    }
    return file.commit() ? MacroStore::Result::Ok : MacroStore::Result::Failed;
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

QStringList MacroStore::List()
{
    const QDir dir(Folder());
    return MacroListNames(dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase));
}

MacroStore::Result MacroStore::CreateEmpty(const QString& name)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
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
    if (QFileInfo::exists(path))
        return Result::Exists;
    return SaveAll(path, bytes);
}

MacroStore::Result MacroStore::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = PathFor(name);
    return path.isEmpty() ? Result::BadName : SaveAll(path, bytes);
}

MacroStore::Result MacroStore::Append(const QString& name, const QByteArray& bytes)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Failed;
    const QByteArray old = file.read(kMaxMacroFileBytes);
    file.close();
    return SaveAll(path, old + bytes);
}

MacroStore::Result MacroStore::Rename(const QString& oldName, const QString& newName)
{
    const QString from = PathFor(oldName);
    const QString to = PathFor(newName);
    if (from.isEmpty() || to.isEmpty())
        return Result::BadName;
    if (QFileInfo::exists(to))
        return Result::Exists;
    return QFile::rename(from, to) ? Result::Ok : Result::Failed;
}

MacroStore::Result MacroStore::Remove(const QString& name)
{
    const QString path = PathFor(name);
    if (path.isEmpty())
        return Result::BadName;
    QFile::remove(path);
    return QFileInfo::exists(path) ? Result::Failed : Result::Ok;
}

QByteArray MacroStore::Read(const QString& name)
{
    QFile file(PathFor(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kMaxMacroFileBytes);
}
