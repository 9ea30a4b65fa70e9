// The flash of a simulated mouse as its persisted file or a damaged device gives
// it: any 6,988 bytes decode, and what they decode to survives a round through
// the encoder unchanged.

#include "FuzzSupport.h"

#include "FlashCodec.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray flash = fuzz::Bytes(data, std::min(size, std::size_t(hidusb::kFlashSize)));
    flash.append(QByteArray(hidusb::kFlashSize - flash.size(), '\0'));

    FlashDataMap first{};
    hidusb::decodeFlash(reinterpret_cast<const unsigned char*>(flash.constData()), &first);
    const hidusb::EncodeResult encoded = hidusb::encodeFlash(first);
    fuzz::Check(encoded.flash.size() == hidusb::kFlashSize, "the encoder writes the whole flash");
    fuzz::Check(encoded.complete(), "a decoded flash fits the flash again");

    FlashDataMap second{};
    hidusb::decodeFlash(reinterpret_cast<const unsigned char*>(encoded.flash.constData()), &second);
    fuzz::Check(std::memcmp(&first, &second, sizeof first) == 0, "decode, encode, decode gives the same record");
    return 0;
}
