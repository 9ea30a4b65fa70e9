#include "device/UpDataParam.h"
#include "ui_UpDataParam.h"

#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/WaitProcessingEvents.h"
#include "language/LanguageTables.h"
#include "pages/buttons/ProfileFile.h"
#include "platform/AppPaths.h"
#include "widgets/InportFail.h"

#include "HIDUsb.h"

#include <QDataStream>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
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

// The text of a block up to its first zero byte.
QByteArray TextOf(const QByteArray& block)
{
    const int end = block.indexOf('\0');
    return end < 0 ? block : block.left(end);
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
    // A FIFO, a device or a folder is never waited on or read.
    QFile file(path);
    if (platform::OpenRegularFileForReading(&file) != platform::UserFileOpen::Opened) {
        qCDebug(lcTrace) << "failed";
        return ImportUnreadable;
    }
    // Every profile has the same size: any other file is refused before a byte of it is read,
    // so that a huge file costs no memory.
    if (file.size() != ProfileFile::kFileSize) {
        qWarning("Profile %s: %lld bytes, not %d; refused", qUtf8Printable(path), file.size(), ProfileFile::kFileSize);
        return ImportUnreadable;
    }
    QDataStream in(&file);
    QByteArray tag;
    in >> tag;
    if (in.status() != QDataStream::Ok || TextOf(tag) != kProfileTag)
        return ImportUnreadable;

    QByteArray model;
    QByteArray image;
    in >> model >> image;
    const QString group = ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
    ConfigIni* config = ConfigIni::Instance();
    if (in.status() != QDataStream::Ok
        || QString::fromLatin1(TextOf(model)) != config->Value(group, QStringLiteral("Sensor")))
        return ImportMismatch;
    if (image.size() != int(sizeof(FlashDataMap)) || !in.atEnd()) {
        qWarning("Profile %s: the image block has %d bytes and %s; refused", qUtf8Printable(path), image.size(),
                 in.atEnd() ? "nothing follows" : "more data follows");
        return ImportMismatch;
    }
    std::memcpy(record, image.constData(), sizeof(FlashDataMap));
    file.close();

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
    if (ReadDeviceCache(g_selectedCacheName, &cached))
        EmitAppliedImage(cached);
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
