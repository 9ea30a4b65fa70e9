#pragma once

#include "device/IniSyntax.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace platform {

// The program's small registry: text values under a key path such as
// "HKEY_CURRENT_USER\Software\KV390X\KV390X\Mouse Drive Test". A missing value reads
// as "", removing a missing value does nothing, and a value written on one thread is
// seen by the next read on any thread (the report callback writes from the device
// library's thread). A write or removal answers whether it reached the disk; one that
// did not still holds for the rest of the run.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    virtual QString value(const QString& keyPath, const QString& name) const = 0; // "" when missing
    virtual bool setValue(const QString& keyPath, const QString& name, const QString& value) = 0;
    virtual bool remove(const QString& keyPath, const QString& name) = 0;
    // The file the values are kept in; "" for a store without one.
    virtual QString filePath() const { return QString(); }

    static RegistryStore& instance();                        // IniRegistryStore(AppPaths::userPath("registry.ini"))
    static void setInstanceForTesting(RegistryStore* store); // nullptr restores production
};

// INI file in the per-user folder: one group per key path, '\' written as '.'. The
// file is replaced as a whole, or left as it was when it cannot be written (a full or
// read-only disk) or could not be read (too large, no regular file: never written over);
// the changes not yet written are kept in memory, read before the file, and written with
// the next write that succeeds.
class IniRegistryStore : public RegistryStore {
public:
    explicit IniRegistryStore(QString filePath);
    QString value(const QString& keyPath, const QString& name) const override;
    bool setValue(const QString& keyPath, const QString& name, const QString& value) override;
    bool remove(const QString& keyPath, const QString& name) override;
    QString filePath() const override { return m_filePath; }

private:
    // The file's entries, read again only when the file is another than at the last read
    // (another inode, size or time) or the store has written it since.
    const IniEntries& entries() const;
    // Applies the unwritten changes and `change` (a value, or nothing for a removal)
    // and writes the file; on failure they all stay unwritten.
    bool write(const QString& key, const std::optional<QString>& change);

    QString m_filePath;
    QHash<QString, std::optional<QString>> m_unwritten; // settings key -> value, or removed
    mutable IniEntries m_read;                          // the file as last read
    mutable QByteArray m_readIdentity;                  // what the file was then; empty: read it again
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
    bool setValue(const QString& keyPath, const QString& name, const QString& value) override
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_values.insert(keyPath + QLatin1Char('\\') + name, value);
        return true;
    }
    bool remove(const QString& keyPath, const QString& name) override
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_values.remove(keyPath + QLatin1Char('\\') + name);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_values;
};

} // namespace platform
