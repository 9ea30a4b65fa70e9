#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes the temporary a record (a link in "Saving") leads to: a regular file of the
// user's that bears the record's own name. Once the save's file took its name, there is
// nothing left to remove.
void RemoveRecordedTemporary(const QFileInfo& record)
{
    const QString temporary = record.symLinkTarget();
    struct stat entry { };
    if (QFileInfo(temporary).fileName() != record.fileName()
        || ::lstat(QFile::encodeName(temporary).constData(), &entry) != 0 || !S_ISREG(entry.st_mode)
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
        if (!IsSaveTemporaryName(entry.fileName()))
            continue;
        if (entry.isSymLink())
            RemoveRecordedTemporary(entry);
        if (!QFile::remove(entry.absoluteFilePath()))
            qWarning("Could not remove the stale temporary file %s", qUtf8Printable(entry.absoluteFilePath()));
    }
}
