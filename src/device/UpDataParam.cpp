#include "device/UpDataParam.h"
#include "ui_UpDataParam.h"

#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/SteadyFileRead.h"
#include "device/TakenImage.h"
#include "device/WaitProcessingEvents.h"
#include "language/LanguageTables.h"
#include "pages/buttons/ProfileFile.h"
#include "platform/AppPaths.h"
#include "widgets/InportFail.h"

#include "HIDUsb.h"

#include <QFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace {
constexpr int WaitMs = 2500;
constexpr int ProcessingWaitMs = 500;
constexpr int PageWaitRounds = 12;
constexpr int ImportSettleWaits = 5;
constexpr unsigned long ResetSleepMs = 2000;
constexpr int MaxDpiStages = 8;
const QByteArray kProfileTag = QByteArrayLiteral("Tolvu");
// The length a data stream writes for a null byte array: an empty block.
constexpr quint32 kNullBlock = 0xFFFFFFFF;

// The text of a block up to its first zero byte.
QByteArray TextOf(const QByteArray& block)
{
    const int end = block.indexOf('\0');
    return end < 0 ? block : block.left(end);
}

// The length of the block that starts at the file's position, as a data stream writes a byte
// array: 32 bits, big-endian. False when the file ends first.
bool ReadBlockLength(QFile& file, qint64* length)
{
    std::array<char, 4> bytes{};
    if (file.read(bytes.data(), bytes.size()) != qint64(bytes.size()))
        return false;
    const quint32 value = qFromBigEndian<quint32>(bytes.data());
    *length = value == kNullBlock ? 0 : value;
    return true;
}

enum class TextBlock { Holds, Differs, CutShort };

// Whether the next block's text, its bytes up to the first zero byte, is `text`. Only the
// bytes that tell are read; the rest of the block, however long, is skipped.
TextBlock ReadTextBlock(QFile& file, const QByteArray& text)
{
    qint64 length = 0;
    if (!ReadBlockLength(file, &length))
        return TextBlock::CutShort;
    const qint64 end = file.pos() + length;
    if (end > file.size())
        return TextBlock::CutShort;
    const qint64 telling = std::min(length, qint64(text.size()) + 1);
    const QByteArray head = file.read(telling);
    if (head.size() != telling || !file.seek(end))
        return TextBlock::CutShort;
    return TextOf(head) == text ? TextBlock::Holds : TextBlock::Differs;
}

// What one reading of a profile gave: the result as far as the file's blocks tell it (the DPI
// stages are judged once a reading is taken), the image block's length when it was reached, and
// the image when the blocks hold one of its length whole.
struct ProfileReading {
    int result = UpDataParam::ImportUnreadable;
    qint64 imageLength = -1;
    QByteArray image;

    bool operator==(const ProfileReading& o) const
    {
        return result == o.result && imageLength == o.imageLength && image == o.image;
    }
};

// Three blocks from where `file` stands, each judged by its length before its bytes are read,
// so that a block claiming gigabytes costs nothing; whatever follows the third is not the
// profile's.
ProfileReading ReadProfileOnce(QFile& file, const QByteArray& model)
{
    ProfileReading reading;
    if (ReadTextBlock(file, kProfileTag) != TextBlock::Holds)
        return reading;
    switch (ReadTextBlock(file, model)) {
    case TextBlock::Holds: break;
    case TextBlock::Differs: reading.result = UpDataParam::ImportMismatch; return reading;
    case TextBlock::CutShort: return reading;
    }
    if (!ReadBlockLength(file, &reading.imageLength))
        return reading;
    if (reading.imageLength != ProfileFile::kImageSize) {
        reading.result = UpDataParam::ImportMismatch;
        return reading;
    }
    reading.image = file.read(sizeof(FlashDataMap));
    if (reading.image.size() != int(sizeof(FlashDataMap)))
        reading.image.clear();
    else
        reading.result = UpDataParam::ImportAccepted;
    return reading;
}

bool PagesLoaded()
{
    return g_sensorPageLoaded && g_lightPageLoaded && g_buttonPageLoaded;
}

// Up to 12 rounds of: all three pages have taken the image? else a 500 ms processing wait.
bool WaitForPages()
{
    for (int round = 0; round < PageWaitRounds; ++round) {
        if (PagesLoaded())
            return true;
        WaitProcessingEvents(ProcessingWaitMs);
    }
    return false;
}

void EmitAppliedImage(const FlashDataMap& image)
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigUpDataLightUIA(image);
    hub->EmitSigUpDataSensorUIB(image);
    hub->EmitSigUpDataButtonUIC(image);
    hub->EmitSigFormB();
}
} // namespace

UpDataParam::UpDataParam(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::UpDataParam>())
{
    ui->setupUi(this);
    WaitTimer = new QTimer(this);
    connect(WaitTimer, &QTimer::timeout, this, &UpDataParam::onTimeupDestroy);
    SetUpFrame({ui->UpDataParamA, ui->label, {}, nullptr});
}

UpDataParam::~UpDataParam() = default;

void UpDataParam::StartWait()
{
    WaitTimer->setInterval(WaitMs);
    WaitTimer->setSingleShot(true);
    WaitTimer->start();
}

void UpDataParam::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseInfoTips, index, QStringLiteral("DialogUpdating")));
}

int UpDataParam::CheckImportFile(const QString& path, FlashDataMap* record)
{
    // A FIFO, a device or a folder is never waited on or read. Unbuffered: the blocks' bytes
    // are read once, in order, and what is stepped over is sought past, never read.
    QFile file(path);
    if (platform::OpenRegularFileForReading(&file, QIODevice::Unbuffered) != platform::UserFileOpen::Opened) {
        qCDebug(lcTrace) << "failed";
        return ImportUnreadable;
    }
    return CheckImportFile(&file, record);
}

int UpDataParam::CheckImportFile(QFile* file, FlashDataMap* record)
{
    const QString group = ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
    ConfigIni* config = ConfigIni::Instance();
    // The export writes the model as UTF-8.
    const QByteArray model = config->Value(group, QStringLiteral("Sensor")).toUtf8();
    ProfileReading reading;
    // Tag, model and image from one and the same file: one another program writes over while it
    // is read is read again, and refused when it changes at every reading.
    const SteadyRead steady = ReadSteadily(
        file, [file, &model] { return ReadProfileOnce(*file, model); }, &reading);
    if (steady != SteadyRead::Taken) {
        qWarning("Profile %s: it changed while it was read, or could not be read again; refused",
                 qUtf8Printable(file->fileName()));
        return ImportUnreadable;
    }
    if (reading.imageLength >= 0 && reading.imageLength != ProfileFile::kImageSize)
        qWarning("Profile %s: an image block of %lld bytes, not %d; refused", qUtf8Printable(file->fileName()),
                 reading.imageLength, ProfileFile::kImageSize);
    if (reading.result != ImportAccepted)
        return reading.result;
    std::memcpy(record, reading.image.constData(), sizeof(FlashDataMap));

    const int maxStages = std::min(config->IntValue(group, QStringLiteral("DPIMaxGrade")), MaxDpiStages);
    const int stages = record->DpiStageCount;
    return stages >= 1 && stages <= maxStages ? ImportAccepted : ImportMismatch;
}

void UpDataParam::ApplyImport()
{
    FlashDataMap record{};
    g_importResult = CheckImportFile(FilePath, &record);
    if (g_importResult != ImportAccepted) {
        InportFail notice;
        PlaceOver(&notice, this, 0, 0);
        notice.exec();
        return;
    }
    // The pages and g_flashData take the profile only when the mouse has received it.
    bool received = false;
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        received = ProtocolDataUpdate(&record) != 0;
        if (received)
            g_flashData = record;
    }
    if (!received) {
        qWarning("Profile %s: the mouse did not receive it; nothing is changed", qUtf8Printable(FilePath));
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    EmitAppliedImage(record);
    for (int i = 0; i < ImportSettleWaits; ++i)
        WaitProcessingEvents(ProcessingWaitMs);
}

// The mouse was not online when the session started: the model's cached image, if any,
// and the offline notice.
void UpDataParam::ShowCachedImageOffline()
{
    qCDebug(lcTrace) << "x";
    FlashDataMap cached{};
    if (ReadDeviceCache(g_selectedCacheName, &cached)) {
        const TakenImage taken(ImageSource::Cached);
        EmitAppliedImage(cached);
    }
    PostMsg::Instance()->EmitSigMouseOffLineo(0);
    close();
}

void UpDataParam::FinishSessionStart()
{
    qCDebug(lcTrace) << "v";
    const bool loaded = WaitForPages();
    if (loaded) {
        g_sensorPageLoaded = false;
        g_lightPageLoaded = false;
        g_buttonPageLoaded = false;
    }
    close();
    qCDebug(lcTrace) << "vvv";
    if (!loaded)
        PostMsg::Instance()->EmitSigMouseOffLineo(1);
    qCDebug(lcTrace) << "vv";
    FlashDataMap cached{};
    if (g_deviceOnline && !ReadDeviceCache(g_selectedCacheName, &cached))
        WriteLiveImageToCache();
}

void UpDataParam::onTimeupDestroy()
{
    PostMsg::Instance()->EmitSigSetver(4);
    if (ResetMode) {
        const bool loaded = WaitForPages();
        QThread::msleep(ResetSleepMs);
        close();
        if (!loaded)
            PostMsg::Instance()->EmitSigMouseOffLineo(0);
        close();
        return;
    }
    qCDebug(lcTrace) << "z";
    if (ImportMode) {
        ApplyImport();
        ImportMode = false;
        close();
    } else if (!g_onlineAfterRun) {
        ShowCachedImageOffline();
    } else {
        FinishSessionStart();
    }
}
