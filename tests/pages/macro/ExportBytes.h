#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Export-file pieces written by hand from the file's layout, for fixtures.
namespace exportbytes {

inline QByteArray U32(quint32 value)
{
    char be[4];
    qToBigEndian(value, be);
    return QByteArray(be, 4);
}

inline QByteArray Field(const QByteArray& text, int size)
{
    return U32(size) + text + QByteArray(size - text.size(), '\0');
}

inline QByteArray Utf16(const QString& text)
{
    QByteArray out = U32(text.size() * 2);
    for (const QChar c : text)
        out += QByteArray(1, char(c.unicode() >> 8)) + QByteArray(1, char(c.unicode() & 0xFF));
    return out;
}

inline QByteArray Chunk(const char* type, const QByteArray& data)
{
    return U32(data.size()) + QByteArray(type, 4) + data + U32(0); // the reader does not check the CRC
}

// A PNG skeleton: signature, IHDR of w x h, IEND.
inline QByteArray Png(quint32 w, quint32 h)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", U32(w) + U32(h) + QByteArray("\x08\x06\0\0\0", 5))
           + Chunk("IEND", QByteArray());
}

// An icon record of one picture entry as a pixmap icon engine stores it.
inline QByteArray Icon(const QByteArray& png, const QString& fileName = QStringLiteral("/x/MacroDown.png"))
{
    return Utf16(QStringLiteral("QPixmapIconEngine")) + U32(1) + U32(1) + png + Utf16(fileName) + U32(16) + U32(16)
           + U32(0) + U32(1);
}

inline QByteArray Header(const QByteArray& name, const QByteArray& repeat, qint32 count)
{
    return Field("Tolvu", 12) + Field(name, 48) + Field(repeat, 12) + U32(quint32(count));
}

inline QByteArray KeyItem(const QString& text, const QByteArray& icon, bool release)
{
    return Utf16(text) + icon + U32(2) + QByteArray(release ? "1" : "0", 2);
}

inline QByteArray DelayItem(const QString& text, const QByteArray& icon)
{
    return Utf16(text) + icon;
}

} // namespace exportbytes
