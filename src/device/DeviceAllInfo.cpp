/*
 * Turns a firmware word into version text by handing it to FirmwareVersionText.
 */
#include "device/DeviceAllInfo.h"

#include "device/FirmwareVersion.h"

QString DeviceAllInfo::VersionText(quint16 word)
{
    return FirmwareVersionText(word);
}
