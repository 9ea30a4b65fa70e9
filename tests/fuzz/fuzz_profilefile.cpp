// The profile file the button page writes, read back by the import check: any model text
// and any image give a file of the fixed size that the check never calls unreadable; the
// selected model's file with a stage count it allows comes back accepted and unchanged, also
// when more bytes follow it.
//
// Input: byte 0 picks the model (even: the selected model's, odd: the next up to 20 bytes
// as text), the rest fills the image (zero-padded, cut at its size); what the image leaves
// follows the file in a second read.

#include "FuzzSupport.h"

#include "device/ConfigIni.h"
#include "device/UpDataParam.h"
#include "pages/buttons/ProfileFile.h"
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
    QByteArray input = fuzz::Bytes(data, size);
    const QString selected = ConfigIni::Instance()->Value(QStringLiteral("Drive1"), QStringLiteral("Sensor"));
    QString model = selected;
    if (!input.isEmpty()) {
        const bool own = (input.at(0) & 1) == 0;
        input.remove(0, 1);
        if (!own) {
            model = QString::fromUtf8(input.left(20));
            input.remove(0, std::min(20, int(input.size())));
        }
    }
    FlashDataMap image{};
    std::memcpy(&image, input.constData(), std::min(size_t(input.size()), sizeof image));

    const QByteArray bytes = ProfileFile::Bytes(model, image);
    fuzz::Check(bytes.size() == ProfileFile::kFileSize, "a profile file has its fixed size");
    const QString path = fuzz::Scratch(QStringLiteral("written.bin"));
    fuzz::Check(ProfileFile::Write(path, model, image), "the scratch file is written");

    FlashDataMap read{};
    const int result = UpDataParam::CheckImportFile(path, &read);
    fuzz::Check(result != UpDataParam::ImportUnreadable, "a written profile carries its tag");
    const bool allowed = image.DpiStageCount >= 1
                         && image.DpiStageCount
                                <= std::min(8, ConfigIni::Instance()->IntValue(QStringLiteral("Drive1"),
                                                                               QStringLiteral("DPIMaxGrade")));
    if (model == selected && allowed) {
        fuzz::Check(result == UpDataParam::ImportAccepted, "the selected model's profile is accepted");
        fuzz::Check(std::memcmp(&read, &image, sizeof image) == 0, "the image comes back unchanged");
    }
    fuzz::WriteFile(path, bytes + input.mid(int(sizeof image)));
    FlashDataMap followed{};
    fuzz::Check(UpDataParam::CheckImportFile(path, &followed) == result, "bytes after the profile change nothing");
    fuzz::Check(result != UpDataParam::ImportAccepted || std::memcmp(&followed, &image, sizeof image) == 0,
                "bytes after the profile leave the image");
    return 0;
}
