// A device image cache file of the per-user folder: only a file holding exactly
// one whole image is taken, and then the image is exactly its bytes.

#include "FuzzSupport.h"

#include "device/DeviceCache.h"
#include "platform/AppPaths.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    platform::AppPaths::setUserRootForTesting(fuzz::Scratch(QStringLiteral("user")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = DeviceCacheName(0x0A, 0x03);
    const QString path = DeviceCachePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    fuzz::WriteFile(path, fuzz::Bytes(data, size));

    FlashDataMap image;
    std::memset(&image, 0x5A, sizeof image);
    if (ReadDeviceCache(name, &image)) {
        fuzz::Check(size == 4 + sizeof image, "a taken file holds the length and one image");
        fuzz::Check(std::memcmp(&image, data + 4, sizeof image) == 0, "the image is the file's bytes");
    } else {
        FlashDataMap untouched;
        std::memset(&untouched, 0x5A, sizeof untouched);
        fuzz::Check(std::memcmp(&image, &untouched, sizeof image) == 0, "a refused file changes nothing");
    }
    return 0;
}
