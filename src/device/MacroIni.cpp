#include "device/MacroIni.h"

#include "device/GlobalState.h"
#include "device/SaveFailures.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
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

std::unique_ptr<QSettings> MacroIni::OpenFile() const
{
    auto settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    // Writes go through a temporary file that replaces Macro.ini in one step;
    // never fall back to rewriting the file in place.
    settings->setAtomicSyncRequired(true);
    return settings;
}

void MacroIni::OpenLocked()
{
    m_filePath = platform::AppPaths::userPath(QStringLiteral("Macro.ini"));
    m_held.clear();
    m_settings = OpenFile();
    if (m_settings->status() == QSettings::FormatError)
        qWarning("Macro.ini (%s) is malformed; its unreadable part is ignored", qUtf8Printable(m_filePath));
    else if (m_settings->status() == QSettings::AccessError)
        qWarning("Macro.ini (%s) cannot be read", qUtf8Printable(m_filePath));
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

QVariant MacroIni::ValueLocked(const QString& key) const
{
    const auto held = m_held.constFind(key);
    if (held != m_held.cend())
        return held->has_value() ? QVariant(**held) : QVariant();
    return m_settings->value(key);
}

QString MacroIni::Value(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    return ValueLocked(settingsKey(group, key)).toString();
}

QStringList MacroIni::ValueList(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    return ValueLocked(settingsKey(group, key)).toStringList();
}

bool MacroIni::SetValue(QString group, QString key, QString value)
{
    QMutexLocker locker(&m_accessMutex);
    if (HoldLocked(settingsKey(group, key), value))
        return false;
    m_settings->setValue(settingsKey(group, key), value);
    return SyncLocked();
}

bool MacroIni::Remove(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    if (HoldLocked(settingsKey(group, key), std::nullopt))
        return false;
    m_settings->remove(settingsKey(group, key));
    return SyncLocked();
}

bool MacroIni::HoldLocked(const QString& key, const std::optional<QString>& value)
{
    // Not even handed to the settings object, which would write it in the event loop.
    if (platform::AppPaths::mayWrite(m_filePath))
        return false;
    m_held.insert(key, value);
    qWarning("Macro.ini (%s) lies in a folder that is not the user's own; the change is kept for this run only",
             qUtf8Printable(m_filePath));
    SaveFailures::Note(SaveCause::Settings, false);
    return true;
}

bool MacroIni::SyncLocked()
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    if (m_settings->status() == QSettings::AccessError) {
        // A failed save stays in the status for good: a fresh object, given every value
        // this run holds, tells whether this save works.
        std::unique_ptr<QSettings> fresh = OpenFile();
        const QStringList held = m_settings->allKeys();
        for (const QString& key : fresh->allKeys()) {
            if (!held.contains(key))
                fresh->remove(key);
        }
        for (const QString& key : held)
            fresh->setValue(key, m_settings->value(key));
        m_settings = std::move(fresh);
    }
    m_settings->sync();
    const bool saved = m_settings->status() != QSettings::AccessError;
    if (!saved)
        qWarning("Macro.ini (%s) could not be written; the change is kept for this run only",
                 qUtf8Printable(m_filePath));
    SaveFailures::Note(SaveCause::Settings, saved);
    return saved;
}
