#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"

#include <QDir>
#include <QFile>

void RemoveStaleUserTemporaries()
{
    if (!SaveTemporaryFolderIsOwn())
        return;
    const QDir saving(SaveTemporaryFolder());
    for (const QString& name : saving.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (IsSaveTemporaryName(name) && !QFile::remove(saving.filePath(name)))
            qWarning("Could not remove the stale temporary file %s", qUtf8Printable(saving.filePath(name)));
    }
}
