#include "device/SaveWhole.h"

#include "device/SaveTemporaries.h"
#include "platform/AppPaths.h"
#include "platform/FolderRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int NameAttempts = 16;
constexpr int NumberDigits = 8; // a 32-bit random number in hexadecimal
// What ends the name of every temporary a save writes: no file of the user's is named so, while
// a name with the random number alone (notes.20261215) may well be one.
const QLatin1String TemporaryEnding(".kv390x-saving");

// The folder of the native path `path` ("/" for an entry of the root), and the name in it.
QByteArray FolderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// `name` in the native folder `folder`.
QByteArray EntryIn(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// The size on disk is checked too: a short write is not always reported as an error.
bool WriteWhole(QFile* file, const QByteArray& bytes)
{
    if (file->write(bytes) != bytes.size() || !file->flush() || file->size() != bytes.size())
        return false;
#ifdef Q_OS_UNIX
    // On the disk before it takes the file's name, so that a power cut leaves one whole file.
    if (::fsync(file->handle()) != 0)
        return false;
#endif
    return true;
}

std::function<void(SaveStep)>& AfterStepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

void AfterStep(SaveStep step)
{
    if (AfterStepHook())
        AfterStepHook()(step);
}

// Whether anything, a dangling link too, has the native name `path`.
bool Taken(const QByteArray& path)
{
    struct stat entry { };
    return ::lstat(path.constData(), &entry) == 0;
}

#ifdef Q_OS_UNIX
// The folder's entries on the disk.
void SyncFolder(const QByteArray& folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}
#endif

// The record in "Saving" of a temporary written elsewhere, removed with the temporary: a
// file named as the temporary that names it (WriteTemporaryRecord). It is made, and on the
// disk, before the temporary, so that no moment leaves the temporary without it; the next
// start removes the temporary of a record it finds (RemoveStaleUserTemporaries).
class TemporaryRecord {
public:
    explicit TemporaryRecord(const QByteArray& temporary)
        : path_(EntryIn(QFile::encodeName(SaveTemporaryFolder()), NameOf(temporary)))
    {
        if (!WriteTemporaryRecord(path_, temporary)) {
            path_.clear();
            return;
        }
#ifdef Q_OS_UNIX
        SyncFolder(FolderOf(path_));
#endif
        AfterStep(SaveStep::Recorded);
    }
    ~TemporaryRecord()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    TemporaryRecord(const TemporaryRecord&) = delete;
    TemporaryRecord& operator=(const TemporaryRecord&) = delete;

private:
    QByteArray path_;
};

// The longest name, in bytes, that an entry of the native folder `folder` may have.
int NameLimit(const QByteArray& folder)
{
    constexpr int Usual = 255;
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 && limit < Usual ? int(limit) : Usual;
#else
    Q_UNUSED(folder)
    return Usual;
#endif
}

// The part of a temporary's name that stands for the native name `fileName`: the name itself, or
// as much of its start, in whole UTF-8 characters (bytes that are none, one by one), as leaves
// room for the number and the ending within `limit` bytes, so that a file whose name the file
// system allows is saved whatever its length.
QByteArray TemporaryBase(const QByteArray& fileName, int limit)
{
    const int room = limit - 1 - NumberDigits - TemporaryEnding.size();
    QByteArray base = fileName;
    while (base.size() > room) {
        int cut = base.size() - 1;
        while (cut > 0 && (uchar(base.at(cut)) & 0xC0) == 0x80) // a character's later bytes
            --cut;
        if (cut == 0)
            break;
        base.truncate(cut);
    }
    return base;
}

// A new empty file in the native folder `folder`, named after the file it stands in for (its
// native name `fileName`), a random number and the temporaries' own ending, its native path in
// *path; with `record`, recorded in "Saving" first, under the same name. A name already taken is
// never recorded. Why it failed in *why.
bool OpenNewTemporary(QFile* file, QByteArray* path, const QByteArray& folder, const QByteArray& fileName,
                      std::optional<TemporaryRecord>* record, QString* why)
{
    const int limit = record ? std::min(NameLimit(folder), NameLimit(QFile::encodeName(SaveTemporaryFolder())))
                             : NameLimit(folder);
    const QByteArray base = TemporaryBase(fileName, limit);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray number =
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(NumberDigits, '0');
        *path = EntryIn(folder, base + '.' + number + QByteArray(TemporaryEnding.data(), TemporaryEnding.size()));
        if (record && Taken(*path))
            continue;
        if (record)
            record->emplace(*path);
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int failure = errno;
        // The handle is the file's from here on.
        if (fd >= 0 && file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            AfterStep(SaveStep::TemporaryMade);
            return true;
        }
        *why = fd >= 0 ? file->errorString() : qt_error_string(failure);
        if (record)
            record->reset();
        if (fd >= 0 || failure != EEXIST)
            return false;
    }
    *why = QStringLiteral("no free name for a temporary");
    return false;
}

// Gives the new temporary `file` the permissions of the file `target` it replaces; for a new
// file, 0600 in the per-user folder (`userFile`), and elsewhere (an export) those the umask gave
// it: each less any write of others (platform::KeepWritesToUser), whatever the umask.
void KeepTheFilesMode(QFile* file, const QByteArray& target, bool userFile)
{
    struct stat mode { };
    const bool like = ::stat(target.constData(), &mode) == 0 || (!userFile && ::fstat(file->handle(), &mode) == 0);
    platform::KeepWritesToUser(file->handle(), like ? mode.st_mode : 0600, ::geteuid());
}

// The file a save of the absolute native path `path` replaces: links in its place followed by the
// bytes they hold, whatever text those are (a Latin-1 name too), its folder without links; ""
// when its folder is missing or the links go round in a circle.
QByteArray ResolvedFile(const QByteArray& path)
{
    constexpr int MaxLinks = 32;
    QByteArray file = path;
    struct stat entry { };
    for (int hop = 0; ::lstat(file.constData(), &entry) == 0 && S_ISLNK(entry.st_mode); ++hop) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(file.constData(), target, sizeof target);
        if (hop == MaxLinks || size <= 0 || size_t(size) >= sizeof target)
            return QByteArray();
        const QByteArray to(target, int(size));
        file = to.startsWith('/') ? to : EntryIn(FolderOf(file), to);
    }
    char folder[PATH_MAX];
    if (!::realpath(FolderOf(file).constData(), folder))
        return QByteArray();
    return EntryIn(QByteArray(folder), NameOf(file));
}

} // namespace

QString SaveTemporaryFolder()
{
    return platform::AppPaths::userPath(QStringLiteral("Saving"));
}

bool SaveTemporaryFolderIsOwn()
{
    const QString path = SaveTemporaryFolder();
    QFileInfo folder(path);
    if (!folder.exists() && !folder.isSymLink() && platform::AppPaths::makeFolder(path))
        folder.refresh();
    if (!folder.isDir() || folder.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    return folder.ownerId() == ::geteuid();
#else
    return true;
#endif
}

void SetAfterSaveStepForTesting(std::function<void(SaveStep)> hook)
{
    AfterStepHook() = std::move(hook);
}

bool IsOlderSaveTemporaryName(const QString& name)
{
    const int dot = name.size() - NumberDigits - 1;
    if (dot < 1 || name.at(dot) != QLatin1Char('.'))
        return false;
    return std::all_of(name.begin() + dot + 1, name.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

bool IsSaveTemporaryName(const QString& name)
{
    return name.endsWith(TemporaryEnding) && IsOlderSaveTemporaryName(name.chopped(TemporaryEnding.size()));
}

bool SaveChosenFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // Wherever the user saves, the way keeps the one rule: another user's link in the file's
    // place, or a folder on the way that others may change, refuses the save.
    if (!platform::WayKeepsTheRule(path)) {
        if (error)
            *error = QStringLiteral("the way to the file passes another user's entry or a folder others may change");
        return false;
    }
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (error)
            *error = QStringLiteral("no regular file stands there");
        return false;
    }
    return SaveWhole(path, bytes, error);
}

bool SaveUserFile(const QString& path, const QByteArray& bytes, QString* error)
{
    platform::AppPaths::makeFolder(QFileInfo(path).absolutePath());
    return SaveWhole(path, bytes, error);
}

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!platform::AppPaths::mayUse(path)) {
        if (error)
            *error = QStringLiteral(
                "the per-user folder is refused, or the way to the file passes another user's "
                "entry or a folder others may change");
        return false;
    }
    // A name read from bytes that are no text (a file dialog's choice of a Latin-1 name) gives
    // other bytes back: written by it, a new file would stand beside the one meant.
    if (!platform::TextReachesItsEntry(path)) {
        if (error)
            *error = QStringLiteral(
                "the file's name, or a folder's on the way to it, is not text in the file-name "
                "encoding");
        return false;
    }
    // Resolved once, by the bytes of every name: what is written is this file, whatever link is
    // swapped in meanwhile.
    const QString given = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray targetPath = ResolvedFile(QFile::encodeName(given));
    if (targetPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("the file's folder is missing");
        return false;
    }
    struct stat existing { };
    if (::stat(targetPath.constData(), &existing) == 0 && ::access(targetPath.constData(), W_OK) != 0) {
        if (error)
            *error = QStringLiteral("the file is read-only");
        return false;
    }
    // A file reached through a link the user placed takes its temporary beside its target;
    // a per-user file's is recorded in "Saving", where the next start looks.
    const QByteArray saving = QFile::encodeName(SaveTemporaryFolder());
    QList<QByteArray> folders;
    const bool userFile = given.startsWith(platform::AppPaths::userRoot() + QLatin1Char('/'));
    const bool recorded = userFile && SaveTemporaryFolderIsOwn();
    if (recorded && !platform::ReachedThroughLink(given))
        folders << saving;
    folders << FolderOf(targetPath);

    QString why;
    for (const QByteArray& folder : folders) {
        QFile temporary;
        QByteArray temporaryPath;
        std::optional<TemporaryRecord> record;
        if (!OpenNewTemporary(&temporary, &temporaryPath, folder, NameOf(targetPath),
                              recorded && folder != saving ? &record : nullptr, &why))
            continue;
        KeepTheFilesMode(&temporary, targetPath, userFile);
        const bool written = WriteWhole(&temporary, bytes);
        why = temporary.errorString();
        temporary.close();
        int failure = 0;
        if (written) {
            AfterStep(SaveStep::TemporaryWritten);
            if (::rename(temporaryPath.constData(), targetPath.constData()) == 0) {
                AfterStep(SaveStep::Replaced);
                return true;
            }
            failure = errno;
            why = qt_error_string(failure);
        }
        ::unlink(temporaryPath.constData());
        // Only a rename to another file system is tried again, next to the file.
        if (failure != EXDEV)
            break;
    }
    if (error)
        *error = why;
    return false;
}
