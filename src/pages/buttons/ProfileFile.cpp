/*
 * Packs the tag, model and device image into one byte array and saves it, logging a failed save
 * and returning false.
 */
#include "pages/buttons/ProfileFile.h"

#include "device/SaveWhole.h"

#include <QDataStream>

namespace ProfileFile {

namespace {

QByteArray Field(QByteArray text)
{
    // The cut must be explicit, as leftJustified does not shorten a longer text by default. It
    // counts bytes, not characters.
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
    QString error;
    if (SaveChosenFile(path, Bytes(model, image), &error))
        return true;
    qWarning("Profile %s: not saved (%s)", qUtf8Printable(path), qUtf8Printable(error));
    return false;
}

} // namespace ProfileFile
