#include "device/IniFile.h"

#include "device/SaveWhole.h"
#include "platform/AppPaths.h"

#include <QFile>

namespace {
enum class IniRead { Read, Missing, Malformed, Unreadable };
} // namespace

IniEntries ReadIniFile(const QString& path)
{
    IniEntries entries;
    IniRead read = IniRead::Missing;
    QFile file(path);
    switch (platform::OpenUserFileForReading(&file)) {
    case platform::UserFileOpen::Opened: {
        if (file.size() > MaxIniFileBytes) {
            read = IniRead::Malformed;
            break;
        }
        // The bytes of the file just opened: a file swapped in after the check is not read.
        const QByteArray text = file.read(MaxIniFileBytes + 1);
        bool wellFormed = false;
        if (text.size() <= MaxIniFileBytes && file.error() == QFile::NoError)
            entries = ParseIni(text, &wellFormed);
        read = file.error() != QFile::NoError ? IniRead::Unreadable : wellFormed ? IniRead::Read : IniRead::Malformed;
        break;
    }
    case platform::UserFileOpen::NotRegular: read = IniRead::Malformed; break;
    case platform::UserFileOpen::Failed: read = IniRead::Unreadable; break;
    case platform::UserFileOpen::Missing:
    case platform::UserFileOpen::Refused: break;
    }
    if (read == IniRead::Malformed)
        qWarning("%s is malformed, too large or no regular file; its unreadable part is ignored", qUtf8Printable(path));
    else if (read == IniRead::Unreadable)
        qWarning("%s cannot be read", qUtf8Printable(path));
    return entries;
}

bool SaveIniFile(const QString& path, const IniEntries& entries, QString* error)
{
    return SaveUserFile(path, IniText(entries), error);
}
