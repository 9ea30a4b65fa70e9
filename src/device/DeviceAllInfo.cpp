#include "device/DeviceAllInfo.h"

QString DeviceAllInfo::VersionText(quint16 word)
{
    const QString minor = QStringLiteral("%1").arg(word & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("v%1.%2").arg(word >> 8).arg(minor);
}
