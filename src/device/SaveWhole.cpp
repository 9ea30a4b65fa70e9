#include "device/SaveWhole.h"

#include "device/SaveTemporaries.h"
#include "platform/AppPaths.h"
#include "platform/FolderRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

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

std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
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

// Whether anything, a dangling link too, has the name `path`.
bool Taken(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

#ifdef Q_OS_UNIX
// The folder's entries on the disk.
void SyncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    explicit TemporaryRecord(const QString& temporary)
        : path_(SaveTemporaryFolder() + QLatin1Char('/') + QFileInfo(temporary).fileName())
    {
        if (!WriteTemporaryRecord(path_, temporary)) {
            path_.clear();
            return;
        }
#ifdef Q_OS_UNIX
        SyncFolder(SaveTemporaryFolder());
#endif
        AfterStep(SaveStep::Recorded);
    }
    ~TemporaryRecord()
    {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    TemporaryRecord(const TemporaryRecord&) = delete;
    TemporaryRecord& operator=(const TemporaryRecord&) = delete;

private:
    QString path_;
};

// The longest name, in bytes, that an entry of `folder` may have.
int NameLimit(const QString& folder)
{
    constexpr int Usual = 255;
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 && limit < Usual ? int(limit) : Usual;
#else
    Q_UNUSED(folder)
    return Usual;
#endif
}

// The part of a temporary's name that stands for `fileName`: the name itself, or as much of its
// start, in whole characters, as leaves room for the number and the ending within `limit`
// bytes, so that a file whose name the file system allows is saved whatever its length.
QString TemporaryBase(const QString& fileName, int limit)
{
    const int room = limit - 1 - NumberDigits - TemporaryEnding.size();
    QString base = fileName;
    while (base.size() > 1 && QFile::encodeName(base).size() > room)
        base.chop(base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    return base;
}

// A new empty file in `folder`, named after the file it stands in for, a random number and the
// temporaries' own ending; with `record`, recorded in "Saving" first, under the same name. A
// name already taken is never recorded.
bool OpenNewTemporary(QFile* file, const QString& folder, const QString& fileName,
                      std::optional<TemporaryRecord>* record)
{
    const int limit = record ? std::min(NameLimit(folder), NameLimit(SaveTemporaryFolder())) : NameLimit(folder);
    const QString base = TemporaryBase(fileName, limit);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString number = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), NumberDigits, 16,
                                                        QLatin1Char('0'));
        file->setFileName(folder + QLatin1Char('/') + base + QLatin1Char('.') + number + TemporaryEnding);
        if (record && Taken(file->fileName()))
            continue;
        if (record)
            record->emplace(file->fileName());
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            AfterStep(SaveStep::TemporaryMade);
            return true;
        }
        if (record)
            record->reset();
        if (!Taken(file->fileName()))
            return false;
    }
    return false;
}

// Gives the new temporary `file` the permissions of the file `target` it replaces; for a new
// file, 0600 in the per-user folder (`userFile`), and elsewhere (an export) those the umask gave
// it: each less any write of others (platform::KeepWritesToUser), whatever the umask.
void KeepTheFilesMode(QFile* file, const QString& target, bool userFile)
{
    struct stat mode { };
    const bool like = ::stat(QFile::encodeName(target).constData(), &mode) == 0
                      || (!userFile && ::fstat(file->handle(), &mode) == 0);
    platform::KeepWritesToUser(file->handle(), like ? mode.st_mode : 0600, ::geteuid());
}

// The file a save of `path` replaces: links in its place followed, its folder without
// links; "" when its folder is missing or the links go round in a circle.
QString ResolvedFile(const QString& path)
{
    constexpr int MaxLinks = 32;
    QString file = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; QFileInfo(file).isSymLink(); ++hop) {
        if (hop == MaxLinks)
            return QString();
        file = QFileInfo(file).symLinkTarget();
    }
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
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
    // Resolved once: what is written is this file, whatever link is swapped in meanwhile.
    const QString targetPath = ResolvedFile(path);
    if (targetPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("the file's folder is missing");
        return false;
    }
    const QFileInfo target(targetPath);
    if (target.exists() && !target.isWritable()) {
        if (error)
            *error = QStringLiteral("the file is read-only");
        return false;
    }
    // A file reached through a link the user placed takes its temporary beside its target;
    // a per-user file's is recorded in "Saving", where the next start looks.
    QStringList folders;
    const QString given = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const bool userFile = given.startsWith(platform::AppPaths::userRoot() + QLatin1Char('/'));
    const bool recorded = userFile && SaveTemporaryFolderIsOwn();
    if (recorded && !platform::ReachedThroughLink(given))
        folders << SaveTemporaryFolder();
    folders << target.absolutePath();

    QString why;
    for (const QString& folder : folders) {
        QFile temporary;
        std::optional<TemporaryRecord> record;
        if (!OpenNewTemporary(&temporary, folder, target.fileName(),
                              recorded && folder != SaveTemporaryFolder() ? &record : nullptr)) {
            why = temporary.errorString();
            continue;
        }
        KeepTheFilesMode(&temporary, targetPath, userFile);
        const bool written = WriteWhole(&temporary, bytes);
        why = temporary.errorString();
        temporary.close();
        std::error_code failure;
        if (written) {
            AfterStep(SaveStep::TemporaryWritten);
            std::filesystem::rename(NativePath(temporary.fileName()), NativePath(targetPath), failure);
            if (!failure) {
                AfterStep(SaveStep::Replaced);
                return true;
            }
            why = QString::fromStdString(failure.message());
        }
        QFile::remove(temporary.fileName());
        // Only a rename to another file system is tried again, next to the file.
        if (failure != std::errc::cross_device_link)
            break;
    }
    if (error)
        *error = why;
    return false;
}
