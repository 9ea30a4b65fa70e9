#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether `entry` of "Saving" is a save's record of its temporary: a link of the
// temporary's own name that leads to it.
bool IsTemporaryRecord(const QFileInfo& entry)
{
    return entry.isSymLink() && QFileInfo(entry.symLinkTarget()).fileName() == entry.fileName();
}

// Removes the temporary a record leads to, when it is a regular file of the user's. Once
// the save's file took its name, there is nothing left to remove.
void RemoveRecordedTemporary(const QFileInfo& record)
{
    const QString temporary = record.symLinkTarget();
    struct stat entry { };
    if (::lstat(QFile::encodeName(temporary).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)
        || entry.st_uid != ::geteuid())
        return;
    if (!QFile::remove(temporary))
        qWarning("Could not remove the stale temporary file %s", qUtf8Printable(temporary));
}

} // namespace

void RemoveStaleUserTemporaries()
{
    if (!SaveTemporaryFolderIsOwn())
        return;
    const QDir saving(SaveTemporaryFolder());
    for (const QFileInfo& entry : saving.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsSaveTemporaryName(entry.fileName()) || (entry.isSymLink() && !IsTemporaryRecord(entry)))
            continue;
        if (entry.isSymLink())
            RemoveRecordedTemporary(entry);
        if (!QFile::remove(entry.absoluteFilePath()))
            qWarning("Could not remove the stale temporary file %s", qUtf8Printable(entry.absoluteFilePath()));
    }
}
