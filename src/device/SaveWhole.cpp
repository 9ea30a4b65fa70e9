#include "device/SaveWhole.h"

#include <QSaveFile>

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // The size on disk is checked too: a short write is not always reported as an error.
    // A file not committed is discarded with `file`.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.size() == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
