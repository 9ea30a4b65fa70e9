#include "pages/buttons/ProfileFile.h"

#include <QDataStream>
#include <QSaveFile>

namespace ProfileFile {

namespace {

QByteArray Field(QByteArray text)
{
    text.truncate(kFieldSize);
    return text.leftJustified(kFieldSize, '\0');
}

} // namespace

QByteArray Bytes(const QString& model, const FlashDataMap& image)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << Field(QByteArrayLiteral("Tolvu")) << Field(model.toUtf8())
        << QByteArray(reinterpret_cast<const char*>(&image), kImageSize);
    return bytes;
}

bool Write(const QString& path, const QString& model, const FlashDataMap& image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Profile %s: cannot be written (%s)", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    file.write(Bytes(model, image));
    if (!file.commit()) {
        qWarning("Profile %s: not saved (%s)", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace ProfileFile
