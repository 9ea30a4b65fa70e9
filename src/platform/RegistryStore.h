#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace platform {

// The program's small registry: text values under a key path such as
// "HKEY_CURRENT_USER\Software\KV390X\KV390X\Mouse Drive Test". A missing value reads
// as "", removing a missing value does nothing, and a value written on one thread is
// seen by the next read on any thread (the report callback writes from the device
// library's thread). Failures are not reported to the user.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    virtual QString value(const QString& keyPath, const QString& name) const = 0; // "" when missing
    virtual void setValue(const QString& keyPath, const QString& name, const QString& value) = 0;
    virtual void remove(const QString& keyPath, const QString& name) = 0;

    static RegistryStore& instance();                        // IniRegistryStore(AppPaths::userPath("registry.ini"))
    static void setInstanceForTesting(RegistryStore* store); // nullptr restores production
};

// INI file in the per-user folder: one group per key path, '\' written as '.'.
class IniRegistryStore : public RegistryStore {
public:
    explicit IniRegistryStore(QString filePath);
    QString value(const QString& keyPath, const QString& name) const override;
    void setValue(const QString& keyPath, const QString& name, const QString& value) override;
    void remove(const QString& keyPath, const QString& name) override;

private:
    QString m_filePath;
};

// Test double: values in memory. A std::mutex rather than a QMutex, so that the thread
// sanitizer sees the lock (the library's threads write the registry too).
class MemoryRegistryStore : public RegistryStore {
public:
    QString value(const QString& keyPath, const QString& name) const override
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        return m_values.value(keyPath + QLatin1Char('\\') + name);
    }
    void setValue(const QString& keyPath, const QString& name, const QString& value) override
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_values.insert(keyPath + QLatin1Char('\\') + name, value);
    }
    void remove(const QString& keyPath, const QString& name) override
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_values.remove(keyPath + QLatin1Char('\\') + name);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_values;
};

} // namespace platform
