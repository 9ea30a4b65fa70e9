// A firmware image of the bin folder: its 728-byte header decides whether it fits
// a device and is an update. The query is taken from the header itself, so that
// the input can reach the version rules; the rule comes from the input's size.

#include "FuzzSupport.h"

#include "device/FirmwareImages.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    QDir().mkpath(fuzz::Scratch(QStringLiteral("bin")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray image = fuzz::Bytes(data, size);
    fuzz::WriteFile(fuzz::Scratch(QStringLiteral("bin/image.bin")), image);

    auto byteAt = [&image](int index) { return index < image.size() ? int(quint8(image.at(index))) : 0; };
    FirmwareQuery query;
    query.kind = byteAt(20);
    query.cid = byteAt(21);
    query.mid = byteAt(22);
    const QByteArray name = image.mid(87, 64);
    query.name = QString::fromLatin1(name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0')));
    query.version = size % 2 ? QStringLiteral("v1.05") : QString();
    const auto rule = FirmwareRule(size % 3);

    const FirmwareScan scan = ScanFirmwareImages(fuzz::Scratch(QStringLiteral("bin")), query, rule);
    fuzz::Check(!scan.found || size >= std::size_t(FirmwareHeaderSize), "only a whole header fits");
    fuzz::Check(scan.image.isEmpty() || scan.image == image, "the kept image is the file");
    return 0;
}
