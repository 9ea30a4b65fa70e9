/*
 * Joins the guarded file access of UserFileRead and SaveWhole to the in-memory INI parser and
 * writer. Reading and saving apply the same size limit, so a file too large to read is also one
 * that a save refuses to replace.
 */
#include "device/IniFile.h"

#include "device/SaveWhole.h"
#include "device/UserFileRead.h"

IniEntries ReadIniFile(const QString& path, bool* leftAsItIs)
{
    QByteArray text;
    const UserFileRead read = ReadUserFile(path, MaxIniFileBytes, &text);
    bool wellFormed = true;
    // Runs whatever the read gave; wellFormed is looked at only after a successful read, so the
    // other outcomes get their own warning or none.
    const IniEntries entries = ParseIni(text, &wellFormed);
    switch (read) {
    case UserFileRead::Read:
        if (!wellFormed)
            qWarning("%s is malformed; the lines not understood are ignored", qUtf8Printable(path));
        break;
    case UserFileRead::NotRegular:
    case UserFileRead::TooLarge:
        qWarning("%s is too large or no regular file, and read as malformed: it is left as it is",
                 qUtf8Printable(path));
        break;
    case UserFileRead::Failed: qWarning("%s cannot be read: it is left as it is", qUtf8Printable(path)); break;
    case UserFileRead::Missing:
    case UserFileRead::Refused: break;
    }
    if (leftAsItIs)
        *leftAsItIs = CouldNotRead(read);
    return entries;
}

IniSave SaveIniFile(const QString& path, const IniEntries& entries, QString* error)
{
    // Has to come before SaveUserFile, which would otherwise replace entries the program has not
    // seen.
    if (IniFileLeftAsItIs(path)) {
        if (error)
            *error = QStringLiteral("the file there could not be read, and is left as it is");
        return IniSave::LeftAsItIs;
    }
    return SaveUserFile(path, IniText(entries), error) ? IniSave::Saved : IniSave::Failed;
}

bool IniFileLeftAsItIs(const QString& path)
{
    return LeftAsItIs(path, MaxIniFileBytes);
}
