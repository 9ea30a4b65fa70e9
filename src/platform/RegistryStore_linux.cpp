#include "platform/RegistryStore.h"

#include "device/IniFile.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QMutexLocker>
#include <QStringList>
#include <QVariant>

#include <atomic>

#include <sys/stat.h>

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

// The file's device, inode, size and times to the nanosecond; empty when it cannot be seen.
QByteArray fileIdentity(const QString& path)
{
    struct stat entry { };
    if (::stat(QFile::encodeName(path).constData(), &entry) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(entry.st_dev)) + ' ' + QByteArray::number(qulonglong(entry.st_ino)) + ' '
           + QByteArray::number(qlonglong(entry.st_size)) + ' ' + QByteArray::number(qlonglong(entry.st_mtim.tv_sec))
           + '.' + QByteArray::number(qlonglong(entry.st_mtim.tv_nsec)) + ' '
           + QByteArray::number(qlonglong(entry.st_ctim.tv_sec)) + '.'
           + QByteArray::number(qlonglong(entry.st_ctim.tv_nsec));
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
    const QVariant stored = IniValue(entries().value(key));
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

const IniEntries& IniRegistryStore::entries() const
{
    // Nothing of a refused per-user folder is looked at.
    if (!AppPaths::mayUse(m_filePath))
        return m_read;
    // Seen before the read: a file replaced during it differs at the next look.
    const QByteArray identity = fileIdentity(m_filePath);
    if (identity.isEmpty() || identity != m_readIdentity) {
        m_read = ReadIniFile(m_filePath);
        m_readIdentity = identity;
    }
    return m_read;
}

bool IniRegistryStore::write(const QString& key, const std::optional<QString>& change)
{
    m_unwritten.insert(key, change);
    // In a per-user folder refused at start the file is neither read nor written.
    if (!AppPaths::mayUse(m_filePath)) {
        qWarning(
            "Registry store %s is refused (its folder, or an entry of another user or a way others may change)"
            "; the change is kept for this run only",
            qUtf8Printable(m_filePath));
        return false;
    }
    IniEntries values = entries();
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it.value())
            values.insert(it.key(), IniValueText(*it.value()));
        else
            values.remove(it.key());
    }
    // A half-written file never replaces the old one, and a file that could not be read is
    // not written over (its changes stay unwritten until it can be read again, or is gone).
    QString error;
    const IniSave saved = SaveIniFile(m_filePath, values, &error);
    // Whatever was written, the next look reads the file again.
    if (saved != IniSave::LeftAsItIs)
        m_readIdentity.clear();
    if (saved != IniSave::Saved) {
        qWarning("Registry store %s could not be written (%s); the change is kept for this run only",
                 qUtf8Printable(m_filePath), qUtf8Printable(error));
        return false;
    }
    m_unwritten.clear();
    return true;
}

} // namespace platform
