#include "platform/RegistryStore.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>

namespace platform {
namespace {
// One lock for every access to the file, from any thread.
QMutex& fileMutex()
{
    static QMutex mutex;
    return mutex;
}

std::atomic<RegistryStore*>& testInstance()
{
    static std::atomic<RegistryStore*> store{nullptr};
    return store;
}

QString settingsKey(const QString& keyPath, const QString& name)
{
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('.'));
    return group + QLatin1Char('/') + name;
}

std::unique_ptr<QSettings> openSettings(const QString& filePath)
{
    auto settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

} // namespace

RegistryStore& RegistryStore::instance()
{
    if (RegistryStore* store = testInstance().load())
        return *store;
    static IniRegistryStore production(AppPaths::userPath(QStringLiteral("registry.ini")));
    return production;
}

void RegistryStore::setInstanceForTesting(RegistryStore* store)
{
    testInstance().store(store);
}

IniRegistryStore::IniRegistryStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString IniRegistryStore::value(const QString& keyPath, const QString& name) const
{
    QMutexLocker locker(&fileMutex());
    const QString key = settingsKey(keyPath, name);
    const auto unwritten = m_unwritten.constFind(key);
    if (unwritten != m_unwritten.cend())
        return unwritten->value_or(QString());
    const QVariant stored = openSettings(m_filePath)->value(key);
    if (stored.type() == QVariant::StringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

bool IniRegistryStore::setValue(const QString& keyPath, const QString& name, const QString& value)
{
    QMutexLocker locker(&fileMutex());
    return write(settingsKey(keyPath, name), value);
}

bool IniRegistryStore::remove(const QString& keyPath, const QString& name)
{
    QMutexLocker locker(&fileMutex());
    return write(settingsKey(keyPath, name), std::nullopt);
}

bool IniRegistryStore::write(const QString& key, const std::optional<QString>& change)
{
    m_unwritten.insert(key, change);
    // In a per-user folder refused at start the file is never opened for writing.
    if (!AppPaths::mayWrite(m_filePath)) {
        qWarning("Registry store %s lies in a folder that is not the user's own; the change is kept for this run only",
                 qUtf8Printable(m_filePath));
        return false;
    }
    auto settings = openSettings(m_filePath);
    // A half-written file never replaces the old one.
    settings->setAtomicSyncRequired(true);
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it.value())
            settings->setValue(it.key(), *it.value());
        else
            settings->remove(it.key());
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    settings->sync();
    if (settings->status() == QSettings::AccessError) {
        qWarning("Registry store %s could not be written; the change is kept for this run only",
                 qUtf8Printable(m_filePath));
        return false;
    }
    m_unwritten.clear();
    return true;
}

} // namespace platform
