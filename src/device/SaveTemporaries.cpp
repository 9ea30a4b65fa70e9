#include "device/SaveTemporaries.h"

#include "device/SaveWhole.h"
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

// `name` against a pattern whose "?" stands for any one character and "*" for any run of
// characters, letter case ignored as in a directory listing's name filter (compared here
// without building a regular expression at every start).
bool MatchesPattern(const QString& name, const QString& pattern)
{
    int n = 0;
    int p = 0;
    int starAt = -1; // the last "*" seen, and where in the name its run ends for now
    int runEnd = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            runEnd = n;
        } else if (p < pattern.size()
                   && (pattern.at(p) == QLatin1Char('?')
                       || name.at(n).toCaseFolded() == pattern.at(p).toCaseFolded())) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++runEnd;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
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
    const QDir saving(SaveTemporaryFolder());
    for (const QString& name : saving.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(saving.filePath(name)))
            qWarning("Could not remove the stale temporary file %s", qUtf8Printable(saving.filePath(name)));
    }
}
