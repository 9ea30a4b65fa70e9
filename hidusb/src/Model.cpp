/*
 * Derives what a simulated device shows from its receiver class, port and name, and turns
 * addresses and byte strings into their stored and printed forms.
 */
#include "Model.h"

namespace hidusb {

quint8 typeByteForClass(int receiverClass)
{
    switch (receiverClass) {
    case 2: return 4;
    case 4: return 1;
    case 8: return 5;
    // Class 1 shares 0 with the unknown classes, so only pidForClass can tell whether a class is
    // valid.
    default: return 0;
    }
}

quint16 pidForClass(int receiverClass)
{
    switch (receiverClass) {
    case 1: return 0x1390;
    case 2: return 0x2390;
    case 4: return 0x4390;
    case 8: return 0x8390;
    default: return 0;
    }
}

QString imageNameForClass(int receiverClass)
{
    return receiverClass == 1 ? QStringLiteral("KV390X_DM") : QStringLiteral("KV390X_D%1M").arg(receiverClass);
}

QByteArray pathFor(int port, const QString& name)
{
    return "sim:usb1-" + QByteArray::number(port) + ':' + name.toLatin1();
}

QByteArray addressBytes(quint32 value)
{
    // 0x5A3C01 becomes 5A 3C 01; the top eight bits are dropped.
    QByteArray a(3, '\0');
    a[0] = char((value >> 16) & 0xFF);
    a[1] = char((value >> 8) & 0xFF);
    a[2] = char(value & 0xFF);
    return a;
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace hidusb
