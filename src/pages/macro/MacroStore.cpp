#include "pages/macro/MacroStore.h"

#include "device/SaveWhole.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroFolderListing.h"
#include "pages/macro/MacroName.h"
#include "platform/AppPaths.h"
#include "platform/FolderRule.h"
#include "platform/JudgedFolder.h"
#include "platform/PrivateGroups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A macro file is a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 kMaxMacroFileBytes = 1 << 20;
// Names FileCheck looks up on the disk one by one before it reads the folder's entries.
constexpr int kNamesLookedUpAlone = 64;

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

// Gives the file `from` the free name `to`, never replacing a file that took it meanwhile and
// never through a second name (QFile::rename links the new name first where the file
// system lacks a rename that keeps a name, and a program ended then leaves a hard link).
bool RenameFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Such a file system: the name was found free just before.
    return errno == EINVAL && ::rename(source.constData(), target.constData()) == 0;
}

MacroStore::Result SaveAll(const QString& path, const QByteArray& bytes)
{
    if (!platform::AppPaths::mayUse(path))
        return MacroStore::Result::Refused;
    return SaveUserFile(path, bytes) ? MacroStore::Result::Ok : MacroStore::Result::Failed;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Whether the entry of the folder `folder`, open as `dir`, is a macro file the program reads:
// a regular file, after links, of the user's own. A file is judged by the rule's last step (one
// name, written by no one else: the folder passed it already) on one stat of it, the user's
// groups looked up once for the whole listing (`groups`), a link by the whole way it leads
// (AppPaths::mayUse); the entry's own type is taken from the folder when it says it. A file
// the search of the per-user folder judged and that has not changed since (`judged`) is taken
// as it judged it.
// `secondName` is set for a regular file with more than one name: whether it is listed changes
// with its other name, which may lie anywhere.
bool IsOwnRegularFile(DIR* dir, const dirent& entry, const QByteArray& folder, const platform::JudgedFolder* judged,
                      platform::PrivateGroups* groups, bool* secondName)
{
    struct stat info { };
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN && fstatat(dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    if (type == DT_REG) {
        const std::optional<platform::PathFault> found = judged ? judged->FaultOf(entry.d_name) : std::nullopt;
        const platform::PathFault fault = found ? *found
                                                : platform::EntryFaultIn(dirfd(dir), folder, entry.d_name, groups);
        *secondName = *secondName || fault == platform::PathFault::SecondName;
        return fault == platform::PathFault::None;
    }
    return type == DT_LNK && platform::AppPaths::mayUse(QFile::decodeName(folder + '/' + entry.d_name))
           && fstatat(dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// The name of a folder entry as the program shows it; empty for a hidden one, and for one that
// the file-name encoding cannot give back byte for byte (it could not be opened by that name).
QString ShownName(const char* raw)
{
    if (raw[0] == '.')
        return QString();
    const QString name = QFile::decodeName(raw);
    const bool ascii = std::all_of(raw, raw + qstrlen(raw), [](char c) { return uchar(c) < 0x80; });
    return ascii || QFile::encodeName(name) == raw ? name : QString();
}

const QLatin1String IniExtension(".ini");

// The name of a folder entry the listing may list: empty for one it never lists.
QString IniName(const char* raw)
{
    QString name = ShownName(raw);
    return name.endsWith(IniExtension) ? name : QString();
}

struct Listed {
    QString key; // the name without regard to case
    QString name;
};

// The "*.ini" macro files of the folder `folder` open as `fd`, which the listing takes over;
// `links` is set when one of those names is a link, a regular file with more than one name, or
// of a type the folder does not say.
QStringList ListIniFiles(int fd, const QByteArray& folder, bool* links)
{
    const std::optional<platform::JudgedFolder> judged = platform::JudgedFolder::Take(QFile::decodeName(folder), fd);
    const std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return QStringList();
    }
    std::vector<Listed> listed;
    platform::PrivateGroups groups(::geteuid());
    while (const dirent* entry = readdir(dir.get())) {
        QString name = IniName(entry->d_name);
        if (name.isEmpty())
            continue;
        *links = *links || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        if (IsOwnRegularFile(dir.get(), *entry, folder, judged ? &*judged : nullptr, &groups, links))
            listed.push_back({name.toLower(), std::move(name)});
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
    QStringList files;
    files.reserve(int(listed.size()));
    for (Listed& file : listed)
        files.append(std::move(file.name));
    return files;
}

// The names the "*.ini" entries of the macro folder give, whatever the entries are, sorted, and
// *listed true. A folder that is not there holds none; one that cannot be read, or that the
// program may not list, gives *listed false.
QStringList IniEntryNames(bool* listed)
{
    const QString folder = MacroStore::Folder();
    QStringList names;
    *listed = false;
    if (!platform::AppPaths::mayUse(folder))
        return names;
    const std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    *listed = dir || errno == ENOENT || errno == ENOTDIR;
    while (const dirent* entry = dir ? readdir(dir.get()) : nullptr) {
        const QString name = IniName(entry->d_name);
        if (!name.isEmpty())
            names << name.chopped(IniExtension.size());
    }
    std::sort(names.begin(), names.end());
    return names;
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

std::function<bool(QStringView)> MacroStore::FileCheck()
{
    struct Entries {
        int asked = 0;
        bool listed = false; // false: each name is looked up on the disk
        QStringList names;   // sorted
    };
    // A few names are looked up on the disk each: a read of the mouse checks its few marks
    // without listing a folder of thousands. The entries are read once more names are asked about.
    const auto entries = std::make_shared<Entries>();
    return [entries](QStringView name) {
        if (++entries->asked == kNamesLookedUpAlone + 1)
            entries->names = IniEntryNames(&entries->listed);
        const QStringList& names = entries->names;
        const bool entry = std::binary_search(names.cbegin(), names.cend(), name,
                                              [](QStringView a, QStringView b) { return a < b; });
        return (!entries->listed || entry) && QFileInfo::exists(PathFor(name.toString()));
    };
}

QStringList MacroStore::Files(std::optional<FolderStamp>* stamp, bool* links)
{
    if (stamp)
        stamp->reset();
    bool anyLink = false;
    bool* linked = links ? links : &anyLink;
    *linked = false;
    if (!platform::AppPaths::mayUse(Folder()))
        return QStringList();
    const QByteArray folder = QFile::encodeName(Folder());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QStringList();
    if (stamp)
        *stamp = FolderStamp::OfOpen(fd);
    return ListIniFiles(fd, folder, linked);
}

MacroStore::Entry MacroStore::JudgeEntry(const QByteArray& raw, QString* file)
{
    *file = IniName(raw.constData());
    const QByteArray path = QFile::encodeName(Folder()) + '/' + raw;
    struct stat info { };
    const bool standing = ::lstat(path.constData(), &info) == 0;
    // A file of two names, whatever this one: the other may be a macro's, or lie anywhere, and
    // the file may lose or gain a name there unseen.
    if (standing && S_ISREG(info.st_mode) && info.st_nlink > 1)
        return Entry::Link;
    if (file->isEmpty())
        return Entry::Ignored;
    if (!standing)
        return Entry::Unlisted;
    if (S_ISLNK(info.st_mode))
        return Entry::Link;
    // As the listing judges a regular file: the user's own, one name, written by no one else.
    return S_ISREG(info.st_mode) && platform::EntryFault(path, ::geteuid()) == platform::PathFault::None
               ? Entry::Listed
               : Entry::Unlisted;
}

QStringList MacroStore::List()
{
    return MacroFolderListing::Names(MacroFolderListing::Latest());
}

bool MacroStore::Usable(const QString& name)
{
    const QString path = PathFor(name);
    return !path.isEmpty() && platform::AppPaths::mayUse(path) && QFileInfo(path).isFile();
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
    return platform::CreateUserFile(&file) ? Result::Ok : Result::Failed;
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
    return Changed(RenameFile(from, to) ? Result::Ok : Result::Failed, newName);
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

std::optional<QByteArray> MacroStore::Read(const QString& name)
{
    QFile file(PathFor(name));
    if (file.fileName().isEmpty())
        return QByteArray();
    switch (platform::OpenUserFileForReading(&file)) {
    case platform::UserFileOpen::Opened: break;
    case platform::UserFileOpen::Missing: return QByteArray();
    default: return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxMacroFileBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

MacroFileContent MacroStore::Open(const QString& name, const MouseButtonNames& mouse)
{
    return ParseReadMacroFile(Read(name), mouse);
}

void MacroStore::SetAfterChangeForTesting(std::function<void(const QString&)> hook)
{
    AfterChange() = std::move(hook);
}
