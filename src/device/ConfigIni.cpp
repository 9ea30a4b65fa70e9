/*
 * Serves the settings of usersetting/Config.ini through one shared ConfigIni object made on first
 * use. Value and ValueList look a key up under m_accessMutex and pass the text through
 * DecodedLocked, which decodes identity keys; IntValue and ColorText build on those two. Methods
 * ending in Locked expect the mutex to be held, except in the constructor, where no other thread
 * has the object yet. Bad input is reported through WarnOnceLocked and reads as empty or zero.
 */
#include "device/ConfigIni.h"

#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
const QStringList& identityKeys()
{
    // The match is by key name alone, in any group, and is case-sensitive. CID is therefore Base64
    // in group Option too, while MID, which is not listed, is returned as stored.
    static const QStringList keys{QStringLiteral("MM"),
                                  QStringLiteral("DM"),
                                  QStringLiteral("D2M"),
                                  QStringLiteral("D4M"),
                                  QStringLiteral("D8M"),
                                  QStringLiteral("Sensor"),
                                  QStringLiteral("CID"),
                                  QStringLiteral("VID"),
                                  QStringLiteral("USB_PID"),
                                  QStringLiteral("Wireless_PID"),
                                  QStringLiteral("Wireless2_PID"),
                                  QStringLiteral("Wireless4_PID"),
                                  QStringLiteral("Wireless8_PID")};
    return keys;
}

QString settingsKey(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}
} // namespace

ConfigIni* ConfigIni::Instance()
{
    // Creation has its own mutex, apart from m_accessMutex, so two threads asking first at the
    // same time still get one object.
    QMutexLocker locker(&g_configIniMutex);
    if (!g_configIni)
        g_configIni = new ConfigIni;
    return g_configIni;
}

ConfigIni::ConfigIni()
{
    OpenLocked();
}

void ConfigIni::OpenLocked(const QString& readPath)
{
    // m_filePath names the real file even when a copy is read, so warnings and the check for a
    // missing file refer to the real one.
    m_filePath = platform::AppPaths::appDir() + QStringLiteral("/usersetting/Config.ini");
    m_settings = std::make_unique<QSettings>(readPath.isEmpty() ? m_filePath : readPath, QSettings::IniFormat);
    m_settings->setIniCodec("UTF-8");
    m_warned.clear();
    // QSettings reports no error for a file that does not exist, so its absence is tested
    // separately.
    if (!QFileInfo(m_filePath).isFile())
        WarnOnceLocked(QStringLiteral("file"), QStringLiteral("not found; no model, language or colour is configured"));
    else if (m_settings->status() != QSettings::NoError)
        WarnOnceLocked(QStringLiteral("file"),
                       QStringLiteral("is malformed; only the lines before the fault are used"));
}

void ConfigIni::ReloadForTesting()
{
    // Held for the whole reload, because OpenLocked replaces m_settings, which readers on other
    // threads use under the same mutex.
    QMutexLocker locker(&m_accessMutex);
    // Qt keeps the text of a settings file it has read while the file's size and time stamp
    // stay the same, so a file rewritten within one time-stamp tick would read as before.
    // The reload reads a copy under a name never read before, removed once it has been read.
    static int reloads = 0;
    const QString copy = QDir::temp().filePath(
        QStringLiteral("kv390x-config-%1-%2.ini").arg(QCoreApplication::applicationPid()).arg(++reloads));
    const QString source = platform::AppPaths::appDir() + QStringLiteral("/usersetting/Config.ini");
    const bool copied = QFileInfo(source).isFile() && QFile::copy(source, copy);
    OpenLocked(copied ? copy : QString());
    if (copied)
        QFile::remove(copy);
}

QString ConfigIni::FilePath() const
{
    return m_filePath;
}

// A topic is "file" or a "group/key" text. Each topic warns once until the next OpenLocked, so a
// key read over and over does not flood the log.
void ConfigIni::WarnOnceLocked(const QString& topic, const QString& message)
{
    if (m_warned.contains(topic))
        return;
    m_warned.insert(topic);
    qWarning("Config.ini (%s): %s", qUtf8Printable(m_filePath),
             qUtf8Printable(topic == QLatin1String("file") ? message : topic + QStringLiteral(": ") + message));
}

QString ConfigIni::DriveGroup(int driveIndex)
{
    return QStringLiteral("Drive%1").arg(driveIndex + 1);
}

bool ConfigIni::IsIdentityKey(const QString& key)
{
    return identityKeys().contains(key);
}

// Line feeds and spaces are removed after decoding, so they never reach a comparison: "MTIzNA=="
// gives "1234", and so would an encoded "12 34" with a line feed at its end. Empty text is valid
// Base64, so an absent key raises no warning.
QString ConfigIni::DecodeBase64(const QString& text, bool* ok)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::Base64Encoding
                                                                           | QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return QString();
    QString value = QString::fromUtf8(decoded.decoded);
    value.remove(QLatin1Char('\n'));
    value.remove(QLatin1Char(' '));
    return value;
}

QString ConfigIni::DecodedLocked(const QString& group, const QString& key, const QString& stored)
{
    if (!IsIdentityKey(key))
        return stored;
    bool ok = false;
    const QString value = DecodeBase64(stored, &ok);
    if (!ok)
        WarnOnceLocked(settingsKey(group, key), QStringLiteral("\"%1\" is not Base64; read as empty").arg(stored));
    return value;
}

QString ConfigIni::Value(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    const QString stored = m_settings->value(settingsKey(group, key)).toString();
    return DecodedLocked(group, key, stored);
}

QStringList ConfigIni::ValueList(QString group, QString key)
{
    QMutexLocker locker(&m_accessMutex);
    QStringList items = m_settings->value(settingsKey(group, key)).toStringList();
    // Each item is decoded by itself, so an identity list is stored as separate Base64 texts
    // between commas, and one bad item becomes empty without affecting the others.
    for (QString& item : items)
        item = DecodedLocked(group, key, item);
    return items;
}

int ConfigIni::IntValue(QString group, QString key)
{
    const QString text = Value(group, key).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        // Value has released the mutex by now. It is not recursive, so it may be taken again only
        // here, for the warning.
        QMutexLocker locker(&m_accessMutex);
        WarnOnceLocked(settingsKey(group, key), QStringLiteral("\"%1\" is not a number; read as 0").arg(text));
    }
    return ok ? value : 0;
}

QString ConfigIni::ColorText(QString group, QString key)
{
    const QStringList items = ValueList(group, key);
    // Items past the third are dropped: "255,128,0,9" gives "255,128,0". Two items warn and give
    // empty text; an absent key gives empty text without a warning.
    if (items.size() >= 3)
        return items.mid(0, 3).join(QLatin1Char(','));
    if (!items.isEmpty()) {
        QMutexLocker locker(&m_accessMutex);
        WarnOnceLocked(settingsKey(group, key),
                       QStringLiteral("a colour needs three items, found %1; no colour is applied").arg(items.size()));
    }
    return QString();
}
