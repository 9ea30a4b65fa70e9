#include "device/MacroIni.h"

#include "device/GlobalState.h"
#include "device/IniFile.h"
#include "device/SaveFailures.h"
#include "platform/AppPaths.h"

#include <QMutexLocker>

namespace {
QString settingsKey(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}
} // namespace

MacroIni* MacroIni::Instance()
{
    QMutexLocker locker(&g_macroIniMutex);
    if (!g_macroIni)
        g_macroIni = new MacroIni;
    return g_macroIni;
}

MacroIni::MacroIni()
{
    OpenLocked();
}

void MacroIni::OpenLocked()
{
    m_filePath = platform::AppPaths::userPath(QStringLiteral("Macro.ini"));
    m_entries = ReadIniFile(m_filePath); // warns of a malformed or unreadable file
}

void MacroIni::ReloadForTesting()
{
    QMutexLocker locker(&m_accessMutex);
    OpenLocked();
}

QString MacroIni::FilePath() const
{
    return m_filePath;
}

QString MacroIni::Value(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    return IniValue(m_entries.value(settingsKey(group, key))).toString();
}

QStringList MacroIni::ValueList(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    const auto entry = m_entries.constFind(settingsKey(group, key));
    return entry == m_entries.cend() ? QStringList() : IniValue(*entry).toStringList();
}

bool MacroIni::SetValue(QString group, QString key, QString value)
{
    QMutexLocker locker(&m_accessMutex);
    m_entries.insert(settingsKey(group, key), IniValueText(value));
    return SyncLocked();
}

bool MacroIni::Remove(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    m_entries.remove(settingsKey(group, key));
    return SyncLocked();
}

bool MacroIni::SyncLocked()
{
    // In a per-user folder refused at start nothing is written: the change stays in memory.
    QString error;
    const bool saved = SaveIniFile(m_filePath, m_entries, &error);
    if (!saved)
        qWarning("Macro.ini (%s) could not be written (%s); the change is kept for this run only",
                 qUtf8Printable(m_filePath), qUtf8Printable(error));
    SaveFailures::Note(SaveCause::Settings, saved);
    return saved;
}
