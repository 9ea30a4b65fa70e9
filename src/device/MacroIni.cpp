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
    m_entries = ReadIniFile(m_filePath, &m_fileLeft); // warns of a malformed or unreadable file
    m_unsaved.clear();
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

bool MacroIni::SetValue(QString group, QString key, QString value, FailureTold told)
{
    QMutexLocker locker(&m_accessMutex);
    return ChangeLocked(settingsKey(group, key), IniValueText(value), told);
}

bool MacroIni::Remove(QString group, QString key, FailureTold told)
{
    QMutexLocker locker(&m_accessMutex);
    return ChangeLocked(settingsKey(group, key), std::nullopt, told);
}

bool MacroIni::ChangeLocked(const QString& key, const std::optional<QByteArray>& change, FailureTold told)
{
    m_unsaved.insert(key, change);
    // A file that could not be read is read again: once it can be (repaired or removed), its
    // keys are kept under this run's changes.
    if (m_fileLeft) {
        IniEntries file = ReadIniFile(m_filePath, &m_fileLeft);
        if (!m_fileLeft)
            m_entries = file;
    }
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
        if (it.value())
            m_entries.insert(it.key(), *it.value());
        else
            m_entries.remove(it.key());
    }
    // In a per-user folder refused at start nothing is written, and a Macro.ini that could
    // not be read is not written over: the change stays in memory, and the user is told.
    QString error;
    const bool saved = SaveIniFile(m_filePath, m_entries, &error) == IniSave::Saved;
    if (saved)
        m_unsaved.clear();
    else
        qWarning("Macro.ini (%s) could not be written (%s); the change is kept for this run only",
                 qUtf8Printable(m_filePath), qUtf8Printable(error));
    if (saved || told == FailureTold::ByNotice)
        SaveFailures::NoteFile(SaveCause::Settings, saved, m_filePath);
    return saved;
}
