// A profile export chosen for import: the check answers accepted, unreadable or
// mismatch, and accepts only a whole image of the selected model. A file it judged by its
// three blocks (accepted or mismatch) is judged the same, with the same image, whatever
// follows them.

#include "FuzzSupport.h"

#include "device/ConfigIni.h"
#include "device/UpDataParam.h"
#include "platform/AppPaths.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    platform::AppPaths::setAppDirForTesting(QString::fromUtf8(KV_STAGE_DIR)); // the shipped Config.ini
    ConfigIni::Instance()->ReloadForTesting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::Scratch(QStringLiteral("profile.bin"));
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    FlashDataMap record{};
    const int result = UpDataParam::CheckImportFile(path, &record);
    fuzz::Check(result == UpDataParam::ImportAccepted || result == UpDataParam::ImportUnreadable
                    || result == UpDataParam::ImportMismatch,
                "one of the three answers");
    fuzz::Check(result != UpDataParam::ImportAccepted || size >= sizeof record, "an accepted file holds an image");
    if (result == UpDataParam::ImportUnreadable)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(path, bytes + bytes);
    FlashDataMap followed{};
    fuzz::Check(UpDataParam::CheckImportFile(path, &followed) == result, "what follows the blocks changes nothing");
    fuzz::Check(result != UpDataParam::ImportAccepted || std::memcmp(&followed, &record, sizeof record) == 0,
                "what follows the blocks leaves the image");
    return 0;
}
