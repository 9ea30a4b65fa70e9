#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One device found on the bus: a mouse on a cable, or a receiver through which a
// mouse is reached. A plain value record; a default record has the defaults below.
struct DeviceAllInfo {
    QString Path; // HID path, first argument of every library call for this device
    QString Vid = QStringLiteral("0");
    QString Pid = QStringLiteral("0");
    quint8 Cid = 0;
    quint8 Mid = 0;
    quint8 DeviceType = 0; // receiver class: 0 -> 1 kHz, 4 -> 2 kHz, 1 -> 4 kHz, 5 -> 8 kHz; 2 = cable
    int DriveIndex = 0;    // model index; its Config.ini group is "Drive" + (DriveIndex + 1)
    bool Online = false;
    bool Wired = false;      // IsWiredType(DeviceType)
    QString ReceiverVersion; // VersionText of the receiver firmware word
    QString MouseVersion;    // VersionText of the mouse firmware word
    QByteArray UsbAddress;   // the three address bytes of the receiver link

    // True for every type but the four receiver classes 0, 1, 4 and 5.
    static bool IsWiredType(quint8 deviceType) { return (deviceType & 0xFA) != 0; }

    // "v" + major (decimal) + "." + minor (two upper-case hex digits): 0x010A -> "v1.0A".
    static QString VersionText(quint16 word);
};
