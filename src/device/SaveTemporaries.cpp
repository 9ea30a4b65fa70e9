#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"
#include "platform/AppPaths.h"
#include "platform/Descriptor.h"
#include "platform/FolderRule.h"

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

// The entry `name` of the folder `folder` opened, when it is a file the program may have made:
// a regular file of the user's own (platform::OpenedFileFault: one name only, as the program
// never makes a hard link and another name may be anyone's file; and no one else may write it,
// as the program never makes such a file and whoever could may have put their text in it). A
// link is not followed, and nothing but a regular file is opened.
Descriptor OpenOwnFile(int folder, const QByteArray& name)
{
    struct stat entry { };
    if (::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode))
        return Descriptor(-1);
    Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &entry) != 0 || !S_ISREG(entry.st_mode)
        || platform::OpenedFileFault(file.get(), ::geteuid()) != platform::PathFault::None)
        return Descriptor(-1);
    return file;
}

// Whether `path`, as a record names it, goes through "..": the program's records name a
// temporary by the canonical path of its folder, never so.
bool ThroughParent(const QByteArray& path)
{
    return path.split('/').contains("..");
}

// The temporary the record `name` of "Saving", opened as `file` (OpenOwnFile), names; "" when
// it is no record (a temporary of "Saving" itself, or anything else).
QString RecordedTemporary(int file, const QByteArray& name)
{
    struct stat entry { };
    if (::fstat(file, &entry) != 0 || entry.st_size > RecordLimit)
        return QString();
    QByteArray bytes(int(entry.st_size), '\0');
    if (::read(file, bytes.data(), size_t(bytes.size())) != bytes.size())
        return QString();
    if (!bytes.startsWith(RecordLine) || !bytes.endsWith('\n'))
        return QString();
    const QByteArray named = bytes.mid(RecordLine.size()).chopped(1);
    const QString temporary = QFile::decodeName(named);
    // A record names a temporary of its own name, and nothing else: a name of the shape only a
    // save's temporary has, whatever the record's text says (whoever once could write the record
    // may have put it there, and may write it still).
    const QFileInfo info(temporary);
    return info.isAbsolute() && !ThroughParent(named) && info.fileName() == QFile::decodeName(name)
                   && IsSaveTemporaryName(info.fileName())
               ? temporary
               : QString();
}

// Removes the temporary a record names, when the way to it keeps the rule and it is a file
// of the user's own (OpenOwnFile). Once the save's file took its name, there is nothing left.
void RemoveRecordedTemporary(const QString& temporary)
{
    const QFileInfo info(temporary);
    if (!platform::WayKeepsTheRule(info.absolutePath()))
        return;
    const Descriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (folder.get() >= 0 && OpenOwnFile(folder.get(), name).get() >= 0
        && ::unlinkat(folder.get(), name.constData(), 0) != 0)
        qWarning("Could not remove the stale temporary file %s", qUtf8Printable(temporary));
}

} // namespace

bool WriteTemporaryRecord(const QString& record, const QString& temporary)
{
    QFile file(record);
    const QByteArray bytes = RecordLine + QFile::encodeName(temporary) + '\n';
    if (platform::CreateUserFile(&file) && file.write(bytes) == bytes.size() && file.flush()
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
        // What an older release left in "Saving" goes too; only the record of a temporary of
        // today's shape is followed (RecordedTemporary).
        if (!IsSaveTemporaryName(entry) && !IsOlderSaveTemporaryName(entry))
            continue;
        const Descriptor file = OpenOwnFile(saving.get(), name);
        if (file.get() < 0)
            continue;
        const QString temporary = RecordedTemporary(file.get(), name);
        if (!temporary.isEmpty())
            RemoveRecordedTemporary(temporary);
        if (::unlinkat(saving.get(), name.constData(), 0) != 0)
            qWarning("Could not remove the stale temporary file %s/%s", qUtf8Printable(path), qUtf8Printable(entry));
    }
}
