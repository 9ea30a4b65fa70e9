#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"
#include "platform/AppPaths.h"
#include "platform/Descriptor.h"
#include "platform/FolderRule.h"

#include <QFile>
#include <QList>

#include <cstring>

#include <dirent.h>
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

// Whether the native name `name` has the shape only a save's temporary has (IsSaveTemporaryName):
// the shape lies in its ASCII end, which bytes that are no text before it leave as it is.
bool IsTemporaryName(const QByteArray& name)
{
    return IsSaveTemporaryName(QFile::decodeName(name));
}

// The native temporary the record `name` of "Saving", opened as `file` (OpenOwnFile), names; ""
// when it is no record (a temporary of "Saving" itself, or anything else).
QByteArray RecordedTemporary(int file, const QByteArray& name)
{
    struct stat entry { };
    if (::fstat(file, &entry) != 0 || entry.st_size > RecordLimit)
        return QByteArray();
    QByteArray bytes(int(entry.st_size), '\0');
    if (::read(file, bytes.data(), size_t(bytes.size())) != bytes.size())
        return QByteArray();
    if (!bytes.startsWith(RecordLine) || !bytes.endsWith('\n'))
        return QByteArray();
    const QByteArray temporary = bytes.mid(RecordLine.size()).chopped(1);
    // A record names a temporary of its own name, and nothing else: a name of the shape only a
    // save's temporary has, whatever the record's text says (whoever once could write the record
    // may have put it there, and may write it still).
    const int slash = temporary.lastIndexOf('/');
    return temporary.startsWith('/') && !ThroughParent(temporary) && temporary.mid(slash + 1) == name
                   && IsTemporaryName(name)
               ? temporary
               : QByteArray();
}

// Removes the temporary a record names, when the way to it keeps the rule and it is a file
// of the user's own (OpenOwnFile). Once the save's file took its name, there is nothing left.
void RemoveRecordedTemporary(const QByteArray& temporary)
{
    const int slash = temporary.lastIndexOf('/');
    const QByteArray at = slash > 0 ? temporary.left(slash) : QByteArray("/");
    if (!platform::WayKeepsTheRule(at))
        return;
    const Descriptor folder(::open(at.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = temporary.mid(slash + 1);
    if (folder.get() >= 0 && OpenOwnFile(folder.get(), name).get() >= 0
        && ::unlinkat(folder.get(), name.constData(), 0) != 0)
        qWarning("Could not remove the stale temporary file %s", temporary.constData());
}

// The names in the folder open as `folder`, "." and ".." aside, by their bytes.
QList<QByteArray> NamesIn(int folder)
{
    QList<QByteArray> names;
    const int listed = ::dup(folder);
    DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);
    return names;
}

} // namespace

bool WriteTemporaryRecord(const QByteArray& record, const QByteArray& temporary)
{
    QFile file;
    const QByteArray bytes = RecordLine + temporary + '\n';
    if (platform::CreateUserFile(&file, record) && file.write(bytes) == bytes.size() && file.flush()
        && ::fsync(file.handle()) == 0)
        return true;
    if (file.isOpen())
        ::unlink(record.constData());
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
    for (const QByteArray& name : NamesIn(saving.get())) {
        // What an older release left in "Saving" goes too; only the record of a temporary of
        // today's shape is followed (RecordedTemporary).
        if (!IsTemporaryName(name) && !IsOlderSaveTemporaryName(QFile::decodeName(name)))
            continue;
        const Descriptor file = OpenOwnFile(saving.get(), name);
        if (file.get() < 0)
            continue;
        const QByteArray temporary = RecordedTemporary(file.get(), name);
        if (!temporary.isEmpty())
            RemoveRecordedTemporary(temporary);
        if (::unlinkat(saving.get(), name.constData(), 0) != 0)
            qWarning("Could not remove the stale temporary file %s/%s", qUtf8Printable(path), name.constData());
    }
}
