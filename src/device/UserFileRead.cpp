#include "device/UserFileRead.h"

#include "platform/AppPaths.h"

#include <QFile>

UserFileRead ReadUserFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    QFile file(path);
    switch (platform::OpenUserFileForReading(&file)) {
    case platform::UserFileOpen::Opened: break;
    case platform::UserFileOpen::Missing: return UserFileRead::Missing;
    case platform::UserFileOpen::Refused: return UserFileRead::Refused;
    case platform::UserFileOpen::NotRegular: return UserFileRead::NotRegular;
    case platform::UserFileOpen::Failed: return UserFileRead::Failed;
    }
    if (file.size() > maxBytes)
        return UserFileRead::TooLarge;
    // The bytes of the file just opened, whatever was swapped in after the check; a file
    // that grew since is as large as it is now.
    const QByteArray read = file.read(maxBytes + 1);
    if (file.error() != QFile::NoError)
        return UserFileRead::Failed;
    if (read.size() > maxBytes)
        return UserFileRead::TooLarge;
    *bytes = read;
    return UserFileRead::Read;
}

bool CouldNotRead(UserFileRead read)
{
    switch (read) {
    case UserFileRead::NotRegular:
    case UserFileRead::TooLarge:
    case UserFileRead::Failed: return true;
    case UserFileRead::Read:
    case UserFileRead::Missing:
    case UserFileRead::Refused: break; // nothing in a refused folder is written anyway
    }
    return false;
}

bool LeftAsItIs(const QString& path, qint64 maxBytes)
{
    QByteArray bytes;
    return CouldNotRead(ReadUserFile(path, maxBytes, &bytes));
}
