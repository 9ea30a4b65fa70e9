#include "platform/RegistryStore.h"

#include "device/IniFile.h"
#include "platform/AppPaths.h"

#include <QMutexLocker>
#include <QStringList>
#include <QVariant>

#include <atomic>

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
    const QVariant stored = ReadIniFile(m_filePath).value(key);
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
    // In a per-user folder refused at start the file is neither read nor written.
    if (!AppPaths::mayUse(m_filePath)) {
        qWarning("Registry store %s lies in a refused folder; the change is kept for this run only",
                 qUtf8Printable(m_filePath));
        return false;
    }
    QVariantMap values = ReadIniFile(m_filePath);
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it.value())
            values.insert(it.key(), *it.value());
        else
            values.remove(it.key());
    }
    // A half-written file never replaces the old one.
    QString error;
    if (!SaveIniFile(m_filePath, values, &error)) {
        qWarning("Registry store %s could not be written (%s); the change is kept for this run only",
                 qUtf8Printable(m_filePath), qUtf8Printable(error));
        return false;
    }
    m_unwritten.clear();
    return true;
}

} // namespace platform
