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

void syncOrWarn(QSettings& settings, const QString& filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("Registry store %s could not be written", qUtf8Printable(filePath));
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
    const QVariant stored = openSettings(m_filePath)->value(settingsKey(keyPath, name));
    if (stored.type() == QVariant::StringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

void IniRegistryStore::setValue(const QString& keyPath, const QString& name, const QString& value)
{
    QMutexLocker locker(&fileMutex());
    auto settings = openSettings(m_filePath);
    settings->setValue(settingsKey(keyPath, name), value);
    syncOrWarn(*settings, m_filePath);
}

void IniRegistryStore::remove(const QString& keyPath, const QString& name)
{
    QMutexLocker locker(&fileMutex());
    auto settings = openSettings(m_filePath);
    settings->remove(settingsKey(keyPath, name));
    syncOrWarn(*settings, m_filePath);
}

} // namespace platform
