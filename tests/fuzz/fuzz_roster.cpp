// The roster file named by HIDUSB_ROSTER: any text gives a usable bus, either
// the one it describes or the default bus with an error.

#include "FuzzSupport.h"

#include "FlashCodec.h"
#include "Roster.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const hidusb::Roster roster = hidusb::readRoster(QString::fromUtf8(fuzz::Bytes(data, size)),
                                                     QStringLiteral("fuzz.ini"), fuzz::Scratch());
    fuzz::Check(!roster.devices.isEmpty() || roster.error.isEmpty(), "an unusable roster falls back to a bus");
    QSet<QString> names;
    for (const hidusb::Device& device : roster.devices) {
        fuzz::Check(!names.contains(device.name), "device names are unique");
        names.insert(device.name);
        fuzz::Check(!device.isMouse() || device.flash.size() == hidusb::kFlashSize, "a mouse has a whole flash");
    }
    roster.status();
    return 0;
}
