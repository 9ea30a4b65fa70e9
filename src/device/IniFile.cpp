#include "device/IniFile.h"

#include "device/SaveWhole.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QSettings> OpenIni(const QString& path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}
} // namespace

QVariantMap ReadIniFile(const QString& path, QSettings::Status* status)
{
    // Only read: a QSettings given no change never writes its file.
    const std::unique_ptr<QSettings> settings = OpenIni(path);
    QVariantMap values;
    for (const QString& key : settings->allKeys())
        values.insert(key, settings->value(key));
    if (status)
        *status = settings->status();
    return values;
}

bool SaveIniFile(const QString& path, const QVariantMap& values, QString* error)
{
    // QSettings writes the text into a private scratch folder; the file itself is then
    // replaced by the program's own whole-file save.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (error)
            *error = scratch.errorString();
        return false;
    }
    const QString text = scratch.filePath(QStringLiteral("settings.ini"));
    {
        const std::unique_ptr<QSettings> settings = OpenIni(text);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings->setValue(it.key(), it.value());
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("the settings text could not be made");
            return false;
        }
    }
    // No values, no text: QSettings then makes no file.
    QFile file(text);
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return SaveUserFile(path, file.isOpen() ? file.readAll() : QByteArray(), error);
}
