#include "device/SaveTemporaries.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
constexpr int TemporarySuffixLength = 6;

bool IsTemporarySuffix(const QString& name)
{
    const QString suffix = name.right(TemporarySuffixLength);
    return std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

// `name` against a pattern whose "?" stands for any one character, letter case
// ignored as in a directory listing's name filter (compared here without building
// a regular expression at every start).
bool MatchesPattern(const QString& name, const QString& pattern)
{
    if (name.size() != pattern.size())
        return false;
    for (int i = 0; i < name.size(); ++i)
        if (pattern.at(i) != QLatin1Char('?') && name.at(i).toCaseFolded() != pattern.at(i).toCaseFolded())
            return false;
    return true;
}
} // namespace

int RemoveStaleSaveTemporaries(const QString& folder, const QString& namePattern)
{
    const QDir dir(folder);
    const QString pattern = namePattern + QLatin1Char('.') + QString(TemporarySuffixLength, QLatin1Char('?'));
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!MatchesPattern(name, pattern) || !IsTemporarySuffix(name))
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
        else
            qWarning("Could not remove the stale temporary file %s", qUtf8Printable(dir.filePath(name)));
    }
    return removed;
}

void RemoveStaleUserTemporaries()
{
    const QString root = platform::AppPaths::userRoot();
    for (const QString& settingsFile : {QStringLiteral("Macro.ini"), QStringLiteral("registry.ini")}) {
        RemoveStaleSaveTemporaries(root, settingsFile);
        const QString lock = platform::AppPaths::userPath(settingsFile + QStringLiteral(".lock"));
        if (QFile::exists(lock) && !QFile::remove(lock))
            qWarning("Could not remove the stale lock file %s", qUtf8Printable(lock));
    }
    RemoveStaleSaveTemporaries(platform::AppPaths::userPath(QStringLiteral("Device_Info")),
                               QStringLiteral("Device_CID??_MID??.bin"));
}
