// The apply-wait dialog: the profile import check, importing into the simulated mouse,
// the session-start wait with and without the pages, the offline case and a factory
// reset end to end.

#include "BytesRead.h"
#include "CallLog.h"
#include "FileWrittenOver.h"
#include "HubRecorder.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/DeviceCache.h"
#include "device/DeviceEnumeration.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/UpDataParam.h"
#include "device/Worker.h"
#include "widgets/InportFail.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

#include <sys/resource.h>

using namespace kvtest;
using hidusb::SimBus;

// Tests the apply-wait dialog against the simulated mouse. The first half feeds crafted profiles
// to CheckImportFile, where 0 means accepted, 1 that no profile could be read and 2 that the
// profile does not fit this mouse; the second half runs whole dialogs and compares three things:
// the image on the mouse, g_flashData, and the signals recorded by m_probe. Profiles are built in
// memory from a fixed image, written to a temporary directory and read back by the code under
// test. The device state lives in globals, so init rebuilds it for each test and data row, and
// cleanup ends the session before the recorder goes.
Q_DECLARE_METATYPE(kvtest::TestEnvironment::IniChange)

namespace {
// Gives the bytes the length prefix QDataStream uses: four bytes, highest first. Block("3950") is
// 00 00 00 04 followed by the four characters. An empty array gets length 0, not the null marker
// FFFFFFFF, so rows that need a null block spell it out in hex.
QByteArray Block(const QByteArray& bytes)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.writeBytes(bytes.constData(), uint(bytes.size()));
    return out;
}

// Copies the struct as it lies in memory, so the result stays valid after the image is gone, even
// when the argument is a temporary.
QByteArray ImageBytes(const FlashDataMap& image)
{
    return QByteArray(reinterpret_cast<const char*>(&image), sizeof image);
}

// A profile as the button page exports it: tag, sensor model and image, the tag and the
// model zero-filled to 12 bytes.
QByteArray Profile(const FlashDataMap& image, const QByteArray& model = "3950")
{
    // The tag and model blocks take 4 + 12 bytes each, 32 together, and the image's length another
    // 4, so the image starts at byte 36. Tests that cut a profile with left(32) keep exactly the
    // first two blocks and append an image length of their own.
    return Block(QByteArray("Tolvu").leftJustified(12, '\0')) + Block(model.leftJustified(12, '\0'))
           + Block(ImageBytes(image));
}

// With the default of 6 stages the image passes the check under the shipped configuration. Other
// counts make the rejected cases, such as 0 and 9, without changing another field.
FlashDataMap ProfileImage(int stages = 6)
{
    // Zeroing first gives the fields not set below a known value, so that two images made with the
    // same count compare equal.
    FlashDataMap image{};
    image.ReportRate = 2;
    image.DpiStageCount = uint8_t(stages);
    image.CurrentDpiStage = 1;
    image.KeyDebounce = 8;
    image.MouseLightMode = 3;
    image.MouseLightOn = 1;
    image.KeyAssignments[6] = {1, 8, 0};
    return image;
}

// Closes every import-failure notice that shows up and counts them.
class NoticeWatcher : public QObject {
public:
    // Polls every 10 ms, because the notice opens from inside the dialog's code while the test
    // function is waiting for that call to return. The timer fires only while some event loop runs
    // on this thread.
    NoticeWatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Hidden widgets are passed over, so a notice that was closed on an earlier tick
                // is not counted a second time.
                if (w->isVisible() && qobject_cast<InportFail*>(w)) {
                    ++shown;
                    w->close();
                }
            }
        });
        m_timer.start(10);
    }
    int shown = 0;

private:
    QTimer m_timer;
};
} // namespace

class UpDataParamTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkImportFile_data();
    void checkImportFile();
    void hugeFileRefusedUnread();
    void checkReadsTheProfileOnce_data();
    void checkReadsTheProfileOnce();
    void fileWrittenOverWhileChecked_data();
    void fileWrittenOverWhileChecked();
    void refusedProfileReachesNothing_data();
    void refusedProfileReachesNothing();
    void profileApplied();
    void profileNotReceivedByMouse_data();
    void profileNotReceivedByMouse();
    void sessionStartWithPagesLoaded();
    void sessionStartPagesLoadWhileWaiting();
    void sessionStartPagesNeverLoad();
    void sessionStartMouseOffline_data();
    void sessionStartMouseOffline();
    void factoryReset();

private:
    // Returns the path of a new file holding the bytes.
    QString WriteFile(const QByteArray& bytes);
    void OpenOnlineSession();

    TestEnvironment m_env{TestEnvironment::ForSession()};
    std::unique_ptr<HubRecorder> m_probe;
    QTemporaryDir m_files;
};

// Runs before each test and each data row. The bus and the globals are reset before the receiver
// is identified, since the selection and the cache name are both derived from that device.
void UpDataParamTest::init()
{
    m_env.UseConfig(QString());
    ResetGlobals();
    QVERIFY(m_env.ResetBus());
    // The recorder also stands in for the pages, and is in place before a test opens a session, so
    // that signals from the session's start are recorded too.
    m_probe = std::make_unique<HubRecorder>(HubRecorder::SessionSignals(), HubRecorder::Pages::StandIn);
    const DeviceAllInfo device = IdentifiedDevice(QStringLiteral("R4"));
    SetSelectedDevice(device);
    SetSelectedCacheName(DeviceCacheName(device.Cid, device.Mid));
    // A cache file left by an earlier test would change the outcome: the offline case sends a
    // cached image to the pages, and a session start leaves an existing cache as it is.
    QFile::remove(DeviceCachePath(g_selectedCacheName));
}

// The session is ended and settled while the recorder still exists, so signals already on their
// way have their receiver. Only then is it destroyed.
void UpDataParamTest::cleanup()
{
    UsbServer_Exit();
    Settle();
    m_probe.reset();
}

QString UpDataParamTest::WriteFile(const QByteArray& bytes)
{
    // The counter is shared by all calls, so each file gets a path of its own and no row sees the
    // bytes of an earlier one.
    static int serial = 0;
    const QString path = m_files.filePath(QStringLiteral("profile%1.bin").arg(++serial));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A session with the mouse online whose whole image has reached g_flashData.
void UpDataParamTest::OpenOnlineSession()
{
    OpenSession(g_selectedDevice);
    UsbServer_ReadAllFlashData();
    QVERIFY(Settle());
    QVERIFY(SameImage(g_flashData, SimBus::mouseRecord(QStringLiteral("M1"))));
    // Opening the session leaves calls and signals behind. Clearing both records here lets the
    // tests compare the complete event list and count ProtocolDataUpdate calls from zero.
    SimBus::clearLog();
    m_probe->clear();
}

void UpDataParamTest::checkImportFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // A list can be a column because its element type is declared as a metatype at the top,
    // outside any namespace. Each change names a section, a key and the new value; an empty list
    // keeps the shipped configuration.
    QTest::addColumn<QList<TestEnvironment::IniChange>>("config");
    QTest::addColumn<int>("result");

    using Changes = QList<TestEnvironment::IniChange>;
    const QByteArray image = ImageBytes(ProfileImage());
    const QByteArray tag = Block("Tolvu");
    const QByteArray model = Block("3950");
    QTest::newRow("as exported") << Profile(ProfileImage()) << Changes() << 0;
    // The tag and the model are texts up to their first zero byte, whatever their blocks' lengths.
    QTest::newRow("tag and model without padding") << tag + model + Block(image) << Changes() << 0;
    QTest::newRow("tag and model in long blocks")
        << Block(QByteArray("Tolvu").leftJustified(4000, '\0')) + Block(QByteArray("3950").leftJustified(300, '\0'))
               + Block(image)
        << Changes() << 0;
    // FFFFFFFF is the length QDataStream writes for a null byte array, with no bytes after it. It
    // counts as an empty model, which matches a configuration whose Sensor is empty.
    QTest::newRow("null model block, no model configured")
        << tag + QByteArray::fromHex("FFFFFFFF") + Block(image) << Changes{{"Drive1", "Sensor", ""}} << 0;
    // The configured value is the base64 form of the same UTF-8 bytes that the profile's model
    // block carries, so the two match only if the check decodes one before comparing.
    const QByteArray accented = QStringLiteral("3950\u00e9").toUtf8(); // as the export writes it
    QTest::newRow("a model beyond ASCII")
        << Profile(ProfileImage(), accented) << Changes{{"Drive1", "Sensor", QString::fromLatin1(accented.toBase64())}}
        << 0;
    // The word is a marker, not file content: checkImportFile turns it into a path at which no
    // file was written.
    QTest::newRow("missing file") << QByteArray("missing") << Changes() << 1;
    QTest::newRow("empty file") << QByteArray() << Changes() << 1;
    QTest::newRow("other tag") << Block("Tolvx") + model + Block(image) << Changes() << 1;
    // The tag must match as a whole text; beginning with the right five letters is not enough.
    QTest::newRow("tag with more text") << Block("Tolvu2") + model + Block(image) << Changes() << 1;
    QTest::newRow("tag only") << tag << Changes() << 1;
    QTest::newRow("other sensor model") << Profile(ProfileImage(), "3395") << Changes() << 2;
    // The block is complete and its length agrees with its bytes, but the length is not the size
    // of the image, hence 2. Compare the row cut inside the image, where the length is right but
    // the bytes run out, hence 1.
    QTest::newRow("image one byte short") << tag + model + Block(image.left(image.size() - 1)) << Changes() << 2;
    QTest::newRow("image one byte long") << tag + model + Block(image + 'x') << Changes() << 2;
    QTest::newRow("null image block") << tag + model + QByteArray::fromHex("FFFFFFFF") << Changes() << 2;
    // Nothing after the image block is read.
    QTest::newRow("data after the image") << Profile(ProfileImage()) + "tail" << Changes() << 0;
    QTest::newRow("cut inside the image") << Profile(ProfileImage()).left(5000) << Changes() << 1;
    // A file of the profile's size whose blocks do not fit it.
    QTest::newRow("image length far beyond the file")
        << Profile(ProfileImage()).left(32) + QByteArray::fromHex("7FFFFFFF") + image << Changes() << 2;
    // The first four characters are read as the tag's length, 0x78787878, which is far more than
    // the file holds. No tag can be read, so the result is 1 although the file's size is right.
    QTest::newRow("the profile's size, no blocks") << QByteArray(10580, 'x') << Changes() << 1;
    QTest::newRow("no stage") << Profile(ProfileImage(0)) << Changes() << 2;
    // Eight is the largest count accepted, and the shipped configuration allows it. The rows
    // around it test both ends of the range, 0 and 9.
    QTest::newRow("8 stages") << Profile(ProfileImage(8)) << Changes() << 0;
    QTest::newRow("9 stages") << Profile(ProfileImage(9)) << Changes() << 2;
    QTest::newRow("5 stages, model allows 5")
        << Profile(ProfileImage(5)) << Changes{{"Drive1", "DPIMaxGrade", "5"}} << 0;
    // The model's own limit applies below 8 as well: 5 stages pass with DPIMaxGrade at 5, while 6
    // are refused.
    QTest::newRow("6 stages, model allows 5")
        << Profile(ProfileImage(6)) << Changes{{"Drive1", "DPIMaxGrade", "5"}} << 2;
    // Without a limit in the configuration even a single stage is refused; a missing value does
    // not mean unlimited.
    QTest::newRow("model limit missing") << Profile(ProfileImage(1)) << Changes{{"Drive1", "DPIMaxGrade", ""}} << 2;
    // A configured limit of 12 does not raise the ceiling: the image has room for 8 DPI stages, so
    // 9 are refused whatever the model says.
    QTest::newRow("9 stages, model limit above 8")
        << Profile(ProfileImage(9)) << Changes{{"Drive1", "DPIMaxGrade", "12"}} << 2;
}

void UpDataParamTest::checkImportFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<TestEnvironment::IniChange>, config);
    QFETCH(int, result);
    if (!config.isEmpty())
        m_env.UseConfig(TestEnvironment::ShippedConfigWith(config));
    const QString path = file == "missing" ? m_files.filePath(QStringLiteral("none.bin")) : WriteFile(file);

    FlashDataMap record{};
    QCOMPARE(UpDataParam::CheckImportFile(path, &record), result);
    // Accepted rows hold 5, 6 or 8 stages, so the expected image is built with the count just read
    // and the comparison covers the other fields.
    if (result == 0)
        QVERIFY(SameImage(record, ProfileImage(record.DpiStageCount)));
}

// A 512 MiB file whose blocks claim to hold a 512 MiB image: refused by the image block's
// length, unread.
void UpDataParamTest::hugeFileRefusedUnread()
{
    constexpr qint64 Huge = qint64(512) << 20;
    // The length 0x1FFFFFDC is 536870876, which is 512 MiB less the 36 bytes before the image.
    // After the resize the block therefore fits the file exactly, and only a comparison with the
    // real image size can refuse it.
    const QString path = WriteFile(Profile(ProfileImage()).left(32) + QByteArray::fromHex("1FFFFFDC"));
    QVERIFY(QFile::resize(path, Huge)); // a sparse file: no room taken
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    FlashDataMap record{};
    QCOMPARE(UpDataParam::CheckImportFile(path, &record), 2);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak of the whole process, so the difference is how far the check pushed
    // that peak up. The bound of 64 MiB is an eighth of the file: reading the image into memory
    // would go well past it.
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 64 * 1024, // kilobytes
             qPrintable(QStringLiteral("the check took %1 kB").arg(after.ru_maxrss - before.ru_maxrss)));
}

void UpDataParamTest::checkReadsTheProfileOnce_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    const QByteArray ours = Profile(ProfileImage());
    const QByteArray tag = Block(QByteArray("Tolvu").leftJustified(12, '\0'));
    // Skips the 16 bytes of the padded tag block, leaving the model and image blocks to follow a
    // much longer tag.
    const QByteArray rest = ours.mid(tag.size());
    QTest::newRow("followed by 1 MiB") << ours + QByteArray(1 << 20, 'x') << 0;
    QTest::newRow("a tag block of 1 MiB") << Block(QByteArray("Tolvu").leftJustified(1 << 20, '\0')) + rest << 0;
    QTest::newRow("a model block of 1 MiB")
        << tag + Block(QByteArray("3950").leftJustified(1 << 20, '\0')) + Block(ImageBytes(ProfileImage())) << 0;
    // The model is refused before the image is reached, so neither the image nor its length counts
    // among the bytes needed.
    QTest::newRow("another model") << Profile(ProfileImage(), "3395") << 2;
}

// The bytes the check needs (the blocks' lengths, the texts' telling bytes and the image) are
// read once, in order; the bytes it steps over are sought past, never read.
void UpDataParamTest::checkReadsTheProfileOnce()
{
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    const QString path = WriteFile(file);
    FlashDataMap record{};
    const qint64 before = BytesReadSoFar();
    QCOMPARE(UpDataParam::CheckImportFile(path, &record), result);
    const qint64 read = BytesReadSoFar() - before;
    // The sum follows the file: the tag's length (4), "Tolvu" and its zero byte (6), the model's
    // length (4), "3950" and its zero byte (5), then the image's length (4) and the image. For the
    // refused model it ends after the first four, at 19 bytes.
    const qint64 needed = result == 0 ? 4 + 6 + 4 + 5 + 4 + qint64(sizeof(FlashDataMap)) : 4 + 6 + 4 + 5;
    // The margin of 1024 bytes leaves room for small extra reads, yet is less than a second pass
    // over the image or one of the 1 MiB stretches would add. A negative count from BytesReadSoFar
    // fails the test as well.
    QVERIFY2(before >= 0 && read >= needed && read < needed + 1024,
             qPrintable(QStringLiteral("%1 bytes read, %2 needed").arg(read).arg(needed)));
}

void UpDataParamTest::fileWrittenOverWhileChecked_data()
{
    AddWrittenOverColumns();
    QTest::addColumn<int>("result");
    // The file is read in order: the tag's length and text, the model's length and text, the
    // image's length and the image, one read each.
    const QByteArray ours = Profile(ProfileImage(6));
    const QByteArray other = Profile(ProfileImage(3), "3395");
    // Read 4 is the model's text, so the file changes when the model has been accepted but the
    // image is still to come. Going on would pair this model with the other profile's image; the
    // expected 2 shows that the new model was judged.
    QTest::newRow("another model's profile written again once the model is read")
        << ours << other << 4 << false << false << 2;
    QTest::newRow("another model's profile written over in place once the model is read")
        << ours << other << 4 << false << true << 2;
    // The reverse order: the first model read would be refused, but by the end the file holds a
    // fitting profile, so the check must accept it and deliver its 6-stage image.
    QTest::newRow("this model's profile written again over another model's")
        << other << ours << 4 << false << false << 0;
    // The file changes under each attempt, so no reading can be confirmed. The check has to give
    // up with 1 instead of trying for ever.
    QTest::newRow("written again at every read") << ours << other << 1 << true << false << 1;
}

// Another program writing another profile over the file while it is checked: the check judges
// the one the file holds once it is done, whole, or refuses the file as unreadable, and never
// takes one file's image under the other's model.
void UpDataParamTest::fileWrittenOverWhileChecked()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, after);
    QFETCH(bool, always);
    QFETCH(bool, inPlace);
    QFETCH(int, result);
    const QString path = WriteFile(first);
    FileWrittenOver file(path, {second, first}, after, always, inPlace);
    // Unbuffered keeps QFile from reading ahead. With a buffer one read could fetch several parts
    // at once, and the rewrite would no longer fall after the part the row names.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // Two stages occur in neither profile, which hold 6 and 3, so a record that was partly filled
    // before the check gave up would show.
    const FlashDataMap untouched = ProfileImage(2);
    FlashDataMap record = untouched;
    QCOMPARE(UpDataParam::CheckImportFile(&file, &record), result);
    QVERIFY(file.Writes() > 0);
    if (result == 0)
        QVERIFY(SameImage(record, ProfileImage(6)));
    else if (result == 1)
        QVERIFY(SameImage(record, untouched));
}

void UpDataParamTest::refusedProfileReachesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    const QByteArray image = ImageBytes(ProfileImage());
    const QByteArray head = Block("Tolvu") + Block("3950");
    QTest::newRow("no profile") << QByteArray("not a profile") << 1;
    QTest::newRow("short") << head + Block(image.left(10000)) << 2;
    QTest::newRow("long") << head + Block(image + QByteArray(16, '\0')) << 2;
    QTest::newRow("other model") << Profile(ProfileImage(), "3395") << 2;
    QTest::newRow("no stage") << Profile(ProfileImage(0)) << 2;
    QTest::newRow("9 stages") << Profile(ProfileImage(9)) << 2;
}

// The dialog's timeout handler is called directly, which skips the 2.5 s wait before it. The image
// on the mouse and the live image are copied beforehand and must be the same afterwards.
void UpDataParamTest::refusedProfileReachesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    OpenOnlineSession();
    const FlashDataMap live = g_flashData;
    const FlashDataMap onMouse = SimBus::mouseRecord(QStringLiteral("M1"));
    NoticeWatcher notices;

    UpDataParam dialog;
    dialog.ImportMode = true;
    dialog.FilePath = WriteFile(file);
    dialog.onTimeupDestroy();

    QCOMPARE(g_importResult, result);
    QCOMPARE(notices.shown, 1);
    QVERIFY(!dialog.ImportMode);
    // Comparing images alone would miss a transfer the mouse ignored; the call log shows that none
    // was tried.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QVERIFY(SameImage(SimBus::mouseRecord(QStringLiteral("M1")), onMouse));
    QVERIFY(SameImage(g_flashData, live));
    QCOMPARE(m_probe->events, QStringList{"SigSetver(4)"});
}

void UpDataParamTest::profileApplied()
{
    OpenOnlineSession();
    // Starts from the image the mouse already has and changes four settings, so the rest of the
    // profile is plausible for this mouse and the changes can be checked one by one.
    FlashDataMap profile = g_flashData;
    profile.ReportRate = 2;
    profile.DpiStageCount = 6;
    profile.KeyDebounce = 8;
    profile.KeyAssignments[6] = {1, 8, 0};
    NoticeWatcher notices;

    UpDataParam dialog;
    dialog.ImportMode = true;
    dialog.FilePath = WriteFile(Profile(profile));
    QElapsedTimer clock;
    clock.start();
    // Starts the wait that ends in the import. It runs out inside exec, whose event loop also
    // delivers the signals to the recorder.
    dialog.StartWait();
    dialog.exec();

    // The two waits make 5 s; the bound is 200 ms lower to allow for timer tolerance.
    QVERIFY(clock.elapsed() >= 4800); // 2.5 s before the import, 2.5 s for the pages after it
    QCOMPARE(notices.shown, 0);
    QCOMPARE(g_importResult, 0);
    QVERIFY(!dialog.ImportMode);
    QVERIFY(SameImage(g_flashData, profile));
    QVERIFY(SameImage(SimBus::lastUpdateRecord(), profile));
    const FlashDataMap onMouse = SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(int(onMouse.ReportRate), 2);
    QCOMPARE(int(onMouse.DpiStageCount), 6);
    QCOMPARE(int(onMouse.KeyDebounce), 8);
    QCOMPARE(int(onMouse.KeyAssignments[6].Value1), 8);
    QCOMPARE(m_probe->events, (QStringList{"SigSetver(4)", "SigUpDataLightUIA", "SigUpDataSensorUIB",
                                           "SigUpDataButtonUIC", "SigFormB"}));
    for (const char* signal : {"SigUpDataLightUIA", "SigUpDataSensorUIB", "SigUpDataButtonUIC"})
        QVERIFY2(SameImage(m_probe->images.value(QLatin1String(signal)), profile), signal);
    QVERIFY(!QFile::exists(DeviceCachePath(g_selectedCacheName))); // the import leaves the cache alone
}

void UpDataParamTest::profileNotReceivedByMouse_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("mouse switched off") << "off";
    QTest::newRow("no session") << "no session";
}

// The library drops the image: the import counts as failed, nothing changes.
void UpDataParamTest::profileNotReceivedByMouse()
{
    QFETCH(QString, why);
    OpenOnlineSession();
    if (why == QLatin1String("off"))
        SimBus::setPowered(QStringLiteral("M1"), false);
    else
        UsbServer_Exit();
    // Copied after the mouse is switched off or the session ended, so the comparison below covers
    // just what the import itself does.
    const FlashDataMap live = g_flashData;
    const FlashDataMap onMouse = SimBus::mouseRecord(QStringLiteral("M1"));

    UpDataParam dialog;
    dialog.ImportMode = true;
    dialog.FilePath = WriteFile(Profile(ProfileImage()));
    dialog.onTimeupDestroy();

    // Unlike a refused profile, this one passes the check and is handed to the library once. The
    // logged result 0 is what marks the import as failed, and g_flashData must then keep its old
    // image.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 1);
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).first().result, QStringLiteral("0"));
    QVERIFY(SameImage(g_flashData, live));
    QVERIFY(SameImage(SimBus::mouseRecord(QStringLiteral("M1")), onMouse));
    QCOMPARE(m_probe->events, (QStringList{"SigSetver(4)", "SigMouseOffLineo(0)"}));
}

void UpDataParamTest::sessionStartWithPagesLoaded()
{
    g_onlineAfterRun = true;
    g_deviceOnline = true;
    // Marks the image in g_flashData as belonging to the selected device. No session is opened
    // here; the test sets up by hand the state a finished session start leaves.
    g_loadedCacheName = g_selectedCacheName;
    g_sensorPageLoaded = g_lightPageLoaded = g_buttonPageLoaded = true;
    FlashDataMap first = ProfileImage();
    g_flashData = first;

    UpDataParam dialog;
    QElapsedTimer clock;
    clock.start();
    dialog.StartWait();
    dialog.exec();

    // The lower bound covers the 2.5 s wait. The upper one shows that the dialog finds the pages
    // loaded and does not go on waiting for them, which would take about 6 s more.
    QVERIFY(clock.elapsed() >= 2300 && clock.elapsed() < 4000);
    QVERIFY(!g_sensorPageLoaded && !g_lightPageLoaded && !g_buttonPageLoaded);
    QCOMPARE(m_probe->events, QStringList{"SigSetver(4)"});
    FlashDataMap cached{};
    QVERIFY(ReadDeviceCache(g_selectedCacheName, &cached));
    QVERIFY(SameImage(cached, first));

    // A later session start leaves the cache as it is.
    g_sensorPageLoaded = g_lightPageLoaded = g_buttonPageLoaded = true;
    // The image now differs from the cached one (rate 8 instead of 2), so a second write of the
    // cache would show. The page flags were set again above because the first run cleared them.
    g_flashData.ReportRate = 8;
    dialog.onTimeupDestroy();
    QVERIFY(ReadDeviceCache(g_selectedCacheName, &cached));
    QVERIFY(SameImage(cached, first));
}

// The dialog's waits let the blocking image signals through to the pages.
void UpDataParamTest::sessionStartPagesLoadWhileWaiting()
{
    OpenSession(g_selectedDevice);
    g_onlineAfterRun = true;
    // There is deliberately no Settle after this: the image has to arrive while onTimeupDestroy is
    // waiting. If that wait blocked the event loop, the pages could not load and the dialog would
    // run to its limit.
    UsbServer_ReadAllFlashData();

    UpDataParam dialog;
    QElapsedTimer clock;
    clock.start();
    dialog.onTimeupDestroy();
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(m_probe->events.contains(QStringLiteral("SigForm")));
    QVERIFY(!m_probe->events.contains(QStringLiteral("SigMouseOffLineo(1)")));
}

void UpDataParamTest::sessionStartPagesNeverLoad()
{
    g_onlineAfterRun = true;
    UpDataParam dialog;
    QElapsedTimer clock;
    clock.start();
    dialog.onTimeupDestroy();
    // With no session open no image comes, so the handler waits out its limit of about 6 s and
    // then reports SigMouseOffLineo(1), where an offline mouse gives 0.
    QVERIFY(clock.elapsed() >= 5900);
    QCOMPARE(m_probe->events, (QStringList{"SigSetver(4)", "SigMouseOffLineo(1)"}));
}

void UpDataParamTest::sessionStartMouseOffline_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("cache file") << true;
    QTest::newRow("no cache file") << false;
}

void UpDataParamTest::sessionStartMouseOffline()
{
    QFETCH(bool, cached);
    // The row without a file relies on init having removed the cache.
    if (cached)
        QVERIFY(WriteDeviceCache(g_selectedCacheName, ProfileImage()));
    g_onlineAfterRun = false;
    UpDataParam dialog;
    dialog.onTimeupDestroy();
    // The cached image goes to the pages first and the offline signal comes last. Without a cache
    // there is no image to show and only the offline signal follows.
    const QStringList withImage{"SigSetver(4)",       "SigUpDataLightUIA", "SigUpDataSensorUIB",
                                "SigUpDataButtonUIC", "SigFormB",          "SigMouseOffLineo(0)"};
    const QStringList withoutImage{"SigSetver(4)", "SigMouseOffLineo(0)"};
    QCOMPARE(m_probe->events, cached ? withImage : withoutImage);
    if (cached)
        QVERIFY(SameImage(m_probe->images.value(QStringLiteral("SigUpDataButtonUIC")), ProfileImage()));
}

// The button page's factory reset: reset commands, a worker pass and the wait in reset mode.
void UpDataParamTest::factoryReset()
{
    OpenOnlineSession();
    // Moves both settings away from the factory values, 1 and 4, so that finding those values at
    // the end proves the reset took place.
    QVERIFY(SetReportRate(2));
    QVERIFY(SetKeyDebounce(9));
    Worker worker(nullptr);
    g_worker = &worker;
    SetDevicePath(g_selectedDevice.Path.toLatin1());

    // The busy flag and the stopped online check span the whole reset and are put back once the
    // dialog has closed.
    g_settingsApplyBusy = true;
    g_onlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(false);
    ProtocolDataUpdate(&g_flashData);
    UsbServer_SetClearSetting();
    UpDataParam dialog;
    QElapsedTimer clock;
    clock.start();
    dialog.StartWait();
    // Can be set after StartWait because the timeout is not handled until exec runs the event
    // loop, and by then the handler sees reset mode.
    dialog.ResetMode = true;
    // Raised before the thread starts, so that the worker finds the request on its first look.
    g_workerRunRequest = true;
    worker.start();
    dialog.exec();
    g_settingsApplyBusy = false;
    g_onlineCheckTimer->start();

    QVERIFY(clock.elapsed() >= 4300); // 2.5 s, then the 2 s pause after the pages loaded
    QVERIFY(!m_probe->events.contains(QStringLiteral("SigMouseOffLineo(0)")));
    const FlashDataMap factory = SimBus::mouseRecord(QStringLiteral("M1"));
    QCOMPARE(int(factory.ReportRate), 1);
    QCOMPARE(int(factory.KeyDebounce), 4);
    QVERIFY(SameImage(m_probe->images.value(QStringLiteral("SigUpDataLightUIButton")), factory));
    QVERIFY(SameImage(g_flashData, factory));
    // The worker is a local object, and a QThread must not be destroyed while it runs, so the test
    // waits for it to finish before returning.
    QVERIFY(worker.wait());
}

// The dialog and the notices are widgets and need a QApplication, which this macro creates when Qt
// Widgets is in use.
QTEST_MAIN(UpDataParamTest)
#include "tst_session_updataparam.moc"
