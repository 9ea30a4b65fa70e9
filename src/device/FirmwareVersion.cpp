/*
 * Converts firmware versions between number and text, and compares texts through the number so
 * that different spellings of one version are equal. ParseFirmwareVersion reads back what
 * FirmwareVersionText writes.
 */
#include "device/FirmwareVersion.h"

QString FirmwareVersionText(quint32 value)
{
    const QString minor = QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("v%1.%2").arg(value >> 8).arg(minor);
}

std::optional<quint32> ParseFirmwareVersion(const QString& text)
{
    QString bare = text.trimmed();
    if (bare.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        bare.remove(0, 1);
    const int dot = bare.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;
    const QString majorText = bare.left(dot);
    const QString minorText = bare.mid(dot + 1);
    // Digits are tested one by one because toUInt on the whole text would also accept surrounding
    // spaces.
    const auto allOf = [](const QString& digits, int base) {
        for (const QChar c : digits) {
            bool ok = false;
            QString(c).toUInt(&ok, base);
            if (!ok)
                return false;
        }
        return !digits.isEmpty();
    };
    if (!allOf(majorText, 10) || !allOf(minorText, 16) || minorText.size() > 2)
        return std::nullopt;
    bool ok = false;
    const quint32 major = majorText.toUInt(&ok, 10);
    // The major has 24 bits above the minor byte; a larger one would lose its top bits in the
    // shift below.
    if (!ok || major > 0xFFFFFF)
        return std::nullopt;
    // "1.0A" gives 1 << 8 | 0x0A, which is 0x10A.
    return (major << 8) | minorText.toUInt(nullptr, 16);
}

bool SameFirmwareVersion(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const std::optional<quint32> left = ParseFirmwareVersion(a);
    const std::optional<quint32> right = ParseFirmwareVersion(b);
    return left && right && *left == *right;
}
