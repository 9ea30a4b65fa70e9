// The memory a simulated device keeps across runs: <Name>.state (INI text) and,
// for a mouse, <Name>.flash. Input: the first byte picks the receiver or the
// mouse of the default bus, the state text runs to the first zero byte, and the
// bytes after it (if any) are the flash file. A damaged file is set aside and the
// device keeps whole, valid memory.

#include "FuzzSupport.h"

#include "CallLog.h"
#include "FlashCodec.h"
#include "Persistence.h"
#include "Roster.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::Bytes(data + 1, size - 1);
    hidusb::Roster roster = hidusb::defaultRoster();
    hidusb::Device& device = roster.devices[data[0] % roster.devices.size()];

    QDir folder(fuzz::Scratch(QStringLiteral("memory")));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const int end = input.indexOf('\0');
    fuzz::WriteFile(folder.filePath(device.name + QStringLiteral(".state")), input.left(end < 0 ? input.size() : end));
    if (end >= 0)
        fuzz::WriteFile(folder.filePath(device.name + QStringLiteral(".flash")), input.mid(end + 1));

    hidusb::DataFolder memory;
    memory.path = folder.path();
    hidusb::loadMemory(memory, device);
    fuzz::Check(!device.isMouse() || device.flash.size() == hidusb::kFlashSize, "a mouse keeps a whole flash");
    hidusb::clearCallLog(); // the library logs each damaged file; keep the run's memory flat
    return 0;
}
