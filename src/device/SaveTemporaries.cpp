#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"
#include "platform/AppPaths.h"
#include "platform/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of a record: what tells it from a temporary of "Saving" itself.
const QByteArray RecordLine = "KV390X temporary record\n";
constexpr int RecordLimit = 8192; // far above a path

using platform::Descriptor;

// Whether the entry is a file the program may have made: a regular file of the user's with
// one name only (the program never makes a hard link; another name may be anyone's file).
bool ProgramsOwn(const struct stat& entry)
{
    return S_ISREG(entry.st_mode) && entry.st_uid == ::geteuid() && entry.st_nlink == 1;
}

// Whether `name` in the folder `folder` is a file the program may have made (a link is not followed).
bool OwnRegularFile(int folder, const QByteArray& name)
{
    struct stat entry { };
    return ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && ProgramsOwn(entry);
}

// The temporary a record in `saving` names; "" when `name` is no record (a temporary of
// "Saving" itself, or anything else).
QString RecordedTemporary(int saving, const QByteArray& name)
{
    const Descriptor file(::openat(saving, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat entry { };
    if (file.get() < 0 || ::fstat(file.get(), &entry) != 0 || !ProgramsOwn(entry) || entry.st_size > RecordLimit)
        return QString();
    QByteArray bytes(int(entry.st_size), '\0');
    if (::read(file.get(), bytes.data(), size_t(bytes.size())) != bytes.size())
        return QString();
    if (!bytes.startsWith(RecordLine) || !bytes.endsWith('\n'))
        return QString();
    const QString temporary = QFile::decodeName(bytes.mid(RecordLine.size()).chopped(1));
    // A record names a temporary of its own name, and nothing else.
    const QFileInfo info(temporary);
    return info.isAbsolute() && info.fileName() == QFile::decodeName(name) ? temporary : QString();
}

// Removes the temporary a record names, when the way to it keeps the rule and it is a
// regular file of the user's. Once the save's file took its name, there is nothing left.
void RemoveRecordedTemporary(const QString& temporary)
{
    const QFileInfo info(temporary);
    if (!platform::WayKeepsTheRule(info.absolutePath()))
        return;
    const Descriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (folder.get() >= 0 && OwnRegularFile(folder.get(), name) && ::unlinkat(folder.get(), name.constData(), 0) != 0)
        qWarning("Could not remove the stale temporary file %s", qUtf8Printable(temporary));
}

} // namespace

bool WriteTemporaryRecord(const QString& record, const QString& temporary)
{
    QFile file(record);
    const QByteArray bytes = RecordLine + QFile::encodeName(temporary) + '\n';
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() && file.flush()
        && ::fsync(file.handle()) == 0)
        return true;
    if (file.isOpen())
        file.remove();
    return false;
}

void RemoveStaleUserTemporaries()
{
    if (!platform::AppPaths::mayUse(SaveTemporaryFolder()) || !SaveTemporaryFolderIsOwn())
        return;
    const QString path = SaveTemporaryFolder();
    const Descriptor saving(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (saving.get() < 0)
        return;
    for (const QString& entry : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray name = QFile::encodeName(entry);
        if (!IsSaveTemporaryName(entry) || !OwnRegularFile(saving.get(), name))
            continue;
        const QString temporary = RecordedTemporary(saving.get(), name);
        if (!temporary.isEmpty())
            RemoveRecordedTemporary(temporary);
        if (::unlinkat(saving.get(), name.constData(), 0) != 0)
            qWarning("Could not remove the stale temporary file %s/%s", qUtf8Printable(path), qUtf8Printable(entry));
    }
}
