// The profile slot reaches the mouse; the whole image exports to a profile file and imports
// again byte for byte; a refused file reaches nothing.

#include "ActiveWindow.h"
#include "ButtonPageSupport.h"
#include "BytesRead.h"
#include "CallLog.h"
#include "DialogAnswers.h"
#include "FailingWrites.h"
#include "NativeNames.h"
#include "PickedOddFile.h"
#include "SessionSteps.h"
#include "ThreadCpuTime.h"

#include "device/PostMsg.h"
#include "device/UpDataParam.h"
#include "language/LanguageTables.h"
#include "pages/buttons/ProfileFile.h"
#include "platform/AppPaths.h"
#include "widgets/FileChooser.h"
#include "widgets/InportFail.h"
#include "widgets/MyConmboBox.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

using namespace buttontest;
using kvtest::TestEnvironment;

namespace {

const QString kMouse = QStringLiteral("M1");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first `count` bytes of the file at `path`.
QByteArray ReadHead(const QString& path, qint64 count)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

constexpr qint64 kThreeGiB = qint64(3) << 30;
// Far less than any of the large files the rows make, far more than a profile and the
// pictures and texts the dialogs load.
constexpr qint64 kLittleRead = qint64(4) << 20;

// The image of the simulated mouse with some keys and options changed.
FlashDataMap ChangedImage()
{
    FlashDataMap image = hidusb::SimBus::mouseRecord(kMouse);
    image.KeyAssignments[2] = {4, 20, 2};
    image.KeyDebounce = 11;
    image.WheelDebounce = 70;
    image.DpiStageCount = 3;
    return image;
}

// A widget's rectangle on the screen.
QRect OnScreen(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Where a dialog of `size` stands when it is placed over `reference`: centred, shifted by (dx, dy).
QRect PlacedOver(const QRect& reference, const QSize& size, int dx, int dy)
{
    return {QPoint(reference.x() + (reference.width() - size.width()) / 2 + dx,
                   reference.y() + (reference.height() - size.height()) / 2 + dy),
            size};
}

// What a user met on an import, the small dialogs in front as exec() shows them.
struct ImportSeen {
    QStringList dialogs;     // the small dialogs that showed, in order
    QRect page;              // the page Import was clicked on
    QRect wait;              // the wait dialog
    bool waitClosed = false; // the wait dialog closed itself once its work ended
    QRect notice;            // the import-failure notice
    QString noticeText;
    bool waitUnderNotice = false; // the wait dialog still showed under the notice
    bool noticeClosed = false;    // the notice's OK button closed it
    qint64 checkMs = -1;          // from the wait dialog's work starting to the notice
    qint64 workCpuMs = -1;        // the processor time of the wait dialog's work
    qint64 bytesRead = -1;        // what the program read from files from the click on
};

} // namespace

class ButtonProfileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void profileSlot_data();
    void profileSlot();
    void exportLayout_data();
    void exportLayout();
    void exportOfflineAndCancelled();
    void failedExportKeepsTheEarlierFile_data();
    void failedExportKeepsTheEarlierFile();
    void exportLeavesWhatIsNoFile_data();
    void exportLeavesWhatIsNoFile();
    void roundTrip_data();
    void roundTrip();
    void refusedFile_data();
    void refusedFile();
    void importOffline();
    void latin1NamesAreTheirFileOrRefused_data();
    void latin1NamesAreTheirFileOrRefused();

private:
    // Clicks Import on the page shown in front, with the file dialog answering `path`; the
    // wait dialog does its work as soon as it is in front, and the OK button of an
    // import-failure notice is clicked.
    void Import(const QString& path, ImportSeen* seen);
    QString Export();
    // The export to `path` as the page's button starts it: the class and text of the notice it
    // raised ("TextNotice: ..."), "" for none.
    QString ExportNotice(const QString& path);

    TestEnvironment m_env{TestEnvironment::ForSession()};
    PagePtr m_page;
    QTemporaryDir m_files;
};

void ButtonProfileTest::init()
{
    m_page = NewPageOnSession(m_env);
    QVERIFY(m_page);
}

void ButtonProfileTest::cleanup()
{
    m_page.reset();
    kvtest::ClearAnswers();
    QVERIFY(!g_worker);
}

void ButtonProfileTest::profileSlot_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("session"); // false: the session ended, the mouse answers all the same
    QTest::addColumn<bool>("refreshing");
    QTest::addColumn<int>("sends");  // UsbServer_SetCurrentConfig calls
    QTest::addColumn<bool>("taken"); // the mouse holds the slot chosen
    QTest::addColumn<int>("notices");
    QTest::newRow("online") << true << true << false << 1 << true << 0;
    QTest::newRow("offline") << false << true << false << 0 << false << 1;
    // Sent all the same, but a mouse that is off takes nothing: the combo shows its slot.
    QTest::newRow("offline while the page fills itself") << false << true << true << 1 << false << 0;
    QTest::newRow("refused without a session") << true << false << false << 1 << false << 1;
}

// Taken: the mouse holds the slot and the summary its name. Not taken: the combo goes back to
// the slot shown at the press, and the offline notice comes unless the page fills itself.
void ButtonProfileTest::profileSlot()
{
    QFETCH(bool, online);
    QFETCH(bool, session);
    QFETCH(bool, refreshing);
    QFETCH(int, sends);
    QFETCH(bool, taken);
    QFETCH(int, notices);
    const int before = hidusb::SimBus::state(kMouse).profile;
    const int chosen = before == 3 ? 2 : 3;
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataConfigUI(4, 1, true); });
    auto* profiles = Find<MyConmboBox>(m_page.get(), "ProjectChoose");
    profiles->PressIndex = 1;
    profiles->setCurrentIndex(chosen);
    hidusb::SimBus::setPowered(kMouse, online);
    kvtest::Settle();
    if (!session)
        UsbServer_Exit();
    g_buttonPageRefreshing = refreshing;
    QSignalSpy announced(PostMsg::Instance(), &PostMsg::SigAddConfig);
    QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
    hidusb::SimBus::clearLog();
    emit profiles->activated(chosen);
    g_buttonPageRefreshing = false;
    QCOMPARE(profiles->currentIndex(), taken ? chosen : 1);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("UsbServer_SetCurrentConfig")).size(), sends);
    QCOMPARE(hidusb::SimBus::state(kMouse).profile, taken ? chosen : before);
    QCOMPARE(announced.count(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(announced.first().first().toString(), QString::number(chosen + 1));
    QCOMPARE(offline.count(), notices);
}

QString ButtonProfileTest::Export()
{
    const QString path = m_files.filePath(QStringLiteral("profile.bin"));
    FileChooser::QueueAnswerForTesting(path);
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "OutputData"), Qt::LeftButton);
    return path;
}

QString ButtonProfileTest::ExportNotice(const QString& path)
{
    QString notice;
    kvtest::AnswerNextWith([&notice](SmallDialog& dialog) {
        notice = QStringLiteral("%1: %2").arg(dialog.metaObject()->className(),
                                              dialog.findChild<QLabel*>(QStringLiteral("label"))->text());
    });
    FileChooser::QueueAnswerForTesting(path);
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "OutputData"), Qt::LeftButton);
    kvtest::ClearAnswers();
    return notice;
}

void ButtonProfileTest::exportLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("staged model") << "" << QByteArray("3950").leftJustified(12, '\0');
    QTest::newRow("twelve bytes") << "ABCDEFGHIJKL" << QByteArray("ABCDEFGHIJKL");
    QTest::newRow("longer text cut") << "ABCDEFGHIJKLMN" << QByteArray("ABCDEFGHIJKL");
}

void ButtonProfileTest::exportLayout()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, field);
    if (!model.isEmpty()) {
        m_page.reset();
        const QString stored = QString::fromLatin1(model.toUtf8().toBase64()); // Config.ini keeps it encoded
        m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "Sensor", stored}}));
        m_page = NewPage();
    }
    g_flashData = ChangedImage();
    const QByteArray bytes = ReadAll(Export());
    QCOMPARE(bytes.size(), 10580);
    QCOMPARE(bytes.left(4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(4, 12), QByteArray("Tolvu").leftJustified(12, '\0'));
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(20, 12), field);
    QCOMPARE(bytes.mid(32, 4), QByteArray::fromHex("00002930"));
    const FlashDataMap image = ChangedImage();
    QCOMPARE(bytes.mid(36), QByteArray(reinterpret_cast<const char*>(&image), sizeof image));
    QCOMPARE(bytes, ProfileFile::Bytes(model.isEmpty() ? QStringLiteral("3950") : model, image));
}

// Offline the image last held is saved without a notice; a cancelled dialog writes nothing.
void ButtonProfileTest::exportOfflineAndCancelled()
{
    g_flashData = ChangedImage();
    hidusb::SimBus::setPowered(kMouse, false);
    kvtest::Settle();
    QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
    QCOMPARE(ReadAll(Export()).size(), 10580);
    QCOMPARE(offline.count(), 0);

    FileChooser::QueueAnswerForTesting(QString());
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "OutputData"), Qt::LeftButton);
    QCOMPARE(QDir(m_files.path()).entryList(QDir::Files).size(), 1);
}

// A file that cannot be written whole leaves an earlier file of that name as it was, no
// temporary, and a notice that says so.
void ButtonProfileTest::failedExportKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("no such folder") << "missing/folder/profile.bin" << false;
    QTest::newRow("writes cut short") << "profile.bin" << true;
}

void ButtonProfileTest::failedExportKeepsTheEarlierFile()
{
    QFETCH(QString, name);
    QFETCH(bool, cutShort);
    const QByteArray earlier = ProfileFile::Bytes(QStringLiteral("3950"), hidusb::SimBus::mouseRecord(kMouse));
    const QString path = m_files.filePath(name);
    if (cutShort) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    const QStringList before = QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden);
    g_flashData = ChangedImage();
    QString notice;
    {
        FailingWrites failing(m_files.path(), FailingWrites::Folder::Writable, 4096);
        notice = ExportNotice(path);
    }
    QCOMPARE(notice, "TextNotice: " + LanguageText(g_langMouseKey, g_languageIndex, "DialogExportFail"));
    QCOMPARE(ReadAll(path), cutShort ? earlier : QByteArray());
    QCOMPARE(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), before);
}

void ButtonProfileTest::exportLeavesWhatIsNoFile_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("a FIFO") << QByteArray("fifo");
    QTest::newRow("a folder") << QByteArray("folder");
}

// Picked as the export's file, a FIFO or a folder is neither replaced nor waited on: the
// export says it failed.
void ButtonProfileTest::exportLeavesWhatIsNoFile()
{
    QFETCH(QByteArray, kind);
    PickedOddFile picked(kind, m_files.filePath(QStringLiteral("export-%1.bin").arg(QTest::currentDataTag())));
    QVERIFY(picked.made());
    QString notice;
    kvtest::AnswerNextWith(
        [&notice](SmallDialog& dialog) { notice = dialog.findChild<QLabel*>(QStringLiteral("label"))->text(); });
    FileChooser::QueueAnswerForTesting(picked.path());
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "OutputData"), Qt::LeftButton);
    QCOMPARE(notice, LanguageText(g_langMouseKey, g_languageIndex, "DialogExportFail"));
    QVERIFY(picked.standsAsMade());
    QVERIFY(!picked.waitedOn());
}

void ButtonProfileTest::Import(const QString& path, ImportSeen* seen)
{
    if (!m_page->isVisible()) {
        m_page->move(120, 90);
        KVTEST_SHOW_ACTIVE(m_page.get());
    }
    seen->page = OnScreen(m_page.get());
    QElapsedTimer work;
    const auto answer = [seen, &work](SmallDialog& dialog) {
        seen->dialogs << QString::fromLatin1(dialog.metaObject()->className());
        if (auto* wait = qobject_cast<UpDataParam*>(&dialog)) {
            seen->wait = OnScreen(wait);
            work.start();
            const qint64 cpu = ThreadCpuNs();
            wait->onTimeupDestroy(); // its time has come
            seen->workCpuMs = (ThreadCpuNs() - cpu) / 1000000;
            seen->waitClosed = !wait->isVisible();
        } else if (qobject_cast<InportFail*>(&dialog)) {
            seen->checkMs = work.isValid() ? work.elapsed() : -1;
            seen->notice = OnScreen(&dialog);
            seen->noticeText = Find<QLabel>(&dialog, "label")->text();
            const QWidgetList windows = QApplication::topLevelWidgets();
            seen->waitUnderNotice = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
                return window->isVisible() && qobject_cast<const UpDataParam*>(window);
            });
            QTest::mouseClick(Find<QToolButton>(&dialog, "NewHong"), Qt::LeftButton);
            seen->noticeClosed = !dialog.isVisible();
        }
    };
    kvtest::AnswerNextActive(answer);
    kvtest::AnswerNextActive(answer);
    FileChooser::QueueAnswerForTesting(path);
    const qint64 readBefore = BytesReadSoFar();
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "ImportData"), Qt::LeftButton);
    seen->bytesRead = BytesReadSoFar() - readBefore;
    kvtest::ClearAnswers();
    QVERIFY(!g_settingsApplyBusy);
    // The wait dialog stands over the page as the page places it.
    if (!seen->dialogs.isEmpty() && seen->dialogs.first() == QLatin1String("UpDataParam"))
        QCOMPARE(seen->wait, PlacedOver(seen->page, seen->wait.size(), -75, -65));
}

void ButtonProfileTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("tail"); // bytes added after the exported profile
    QTest::addColumn<qint64>("size");     // the file made this long, sparse; 0 leaves it
    QTest::addColumn<int>("debounce");    // the profile's, another in each row than the mouse holds
    QTest::newRow("as exported") << QByteArray() << qint64(0) << 11;
    // Whatever follows the image block is not the profile's, and is not read.
    QTest::newRow("followed by zero bytes") << QByteArray(16, '\0') << qint64(0) << 12;
    QTest::newRow("followed by a block claiming 4 GiB") << QByteArray::fromHex("FFFFFFFE0102") << qint64(0) << 13;
    QTest::newRow("3 GiB, the profile first, sparse") << QByteArray() << kThreeGiB << 14;
}

// What the page exported reaches the mouse and the page again, byte for byte, whatever
// follows it in the file; the file is read no further than its profile.
void ButtonProfileTest::roundTrip()
{
    QFETCH(QByteArray, tail);
    QFETCH(qint64, size);
    QFETCH(int, debounce);
    FlashDataMap profile = ChangedImage();
    profile.KeyDebounce = quint8(debounce);
    g_flashData = profile;
    const QString path = Export();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(tail), qint64(tail.size()));
        QVERIFY(size == 0 || file.resize(size));
    }
    const qint64 fileSize = QFileInfo(path).size();
    g_flashData = hidusb::SimBus::mouseRecord(kMouse);
    QVERIFY(!kvtest::SameImage(g_flashData, profile));

    ImportSeen seen;
    Import(path, &seen);
    QCOMPARE(seen.dialogs, QStringList{QStringLiteral("UpDataParam")});
    QVERIFY(seen.waitClosed);
    QCOMPARE(g_importResult, 0);
    QVERIFY(kvtest::SameImage(hidusb::SimBus::mouseRecord(kMouse), profile));
    QVERIFY(kvtest::SameImage(g_flashData, profile));
    QCOMPARE(Find<QComboBox>(m_page.get(), "WheelDebunce")->currentIndex(), 6);
    QCOMPARE(Find<QComboBox>(m_page.get(), "Debunce")->currentIndex(), debounce);
    QVERIFY2(seen.workCpuMs >= 0 && seen.workCpuMs < 1000, qPrintable(QString::number(seen.workCpuMs)));
    QVERIFY2(seen.bytesRead >= 0 && seen.bytesRead < kLittleRead, qPrintable(QString::number(seen.bytesRead)));
    const QByteArray exported = ProfileFile::Bytes(QStringLiteral("3950"), profile);
    QCOMPARE(ReadHead(path, exported.size() + tail.size()), exported + tail);
    QCOMPARE(QFileInfo(path).size(), fileSize);
}

void ButtonProfileTest::refusedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // the file made this long, sparse; 0 leaves it as written
    QTest::addColumn<int>("result");
    const QByteArray good = ProfileFile::Bytes(QStringLiteral("3950"), ChangedImage());
    const QByteArray blocks = good.left(32); // the tag and the model
    const QByteArray image = good.mid(36);
    FlashDataMap nineStages = ChangedImage();
    nineStages.DpiStageCount = 9;
    QTest::newRow("not a profile") << QByteArray("not a profile at all") << qint64(0) << 1;
    QTest::newRow("empty") << QByteArray() << qint64(0) << 1;
    // Cut short: the image block holds fewer bytes than it claims.
    QTest::newRow("short image") << good.left(10580 - 1) << qint64(0) << 1;
    QTest::newRow("cut off") << good.left(5000) << qint64(0) << 1;
    // No tag: an empty first block.
    QTest::newRow("3 GiB, sparse") << QByteArray() << kThreeGiB << 1;
    // An image block of another length than the image is no image of this mouse.
    QTest::newRow("image block one byte short")
        << blocks + QByteArray::fromHex("0000292F") + image.left(image.size() - 1) << qint64(0) << 2;
    QTest::newRow("image block one byte long")
        << blocks + QByteArray::fromHex("00002931") + image + 'x' << qint64(0) << 2;
    QTest::newRow("image block of 3 GiB, sparse") << blocks + QByteArray::fromHex("C0000000") << 36 + kThreeGiB << 2;
    QTest::newRow("another model") << ProfileFile::Bytes(QStringLiteral("3395"), ChangedImage()) << qint64(0) << 2;
    QTest::newRow("too many stages") << ProfileFile::Bytes(QStringLiteral("3950"), nineStages) << qint64(0) << 2;
    QTest::newRow("missing") << QByteArray("missing") << qint64(0) << 1;
    // Picked things that are no file: refused at once by the wait dialog's check, a FIFO never
    // waited on.
    QTest::newRow("a FIFO") << QByteArray("fifo") << qint64(0) << 1;
    QTest::newRow("a folder") << QByteArray("folder") << qint64(0) << 1;
    QTest::newRow("/dev/zero") << QByteArray("/dev/zero") << qint64(0) << 1;
    QTest::newRow("/dev/null") << QByteArray("/dev/null") << qint64(0) << 1;
}

// The wait dialog comes first; its check refuses the file at once, with the import-failure
// notice standing centred over it. Once the notice's OK closes it, the wait dialog closes
// too: nothing sent, the live image, the page and the model's cache as they were.
void ButtonProfileTest::refusedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(int, result);
    QString path = m_files.filePath(QStringLiteral("refused.bin"));
    PickedOddFile picked(bytes, m_files.filePath(QStringLiteral("picked-") + QTest::currentDataTag()));
    if (PickedOddFile::Names(bytes)) {
        QVERIFY(picked.made());
        path = picked.path();
    } else if (bytes == "missing") {
        path = m_files.filePath(QStringLiteral("none.bin"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        QVERIFY(size == 0 || file.resize(size));
    }
    g_flashData = hidusb::SimBus::mouseRecord(kMouse);
    const FlashDataMap live = g_flashData;
    const QByteArray onMouse = hidusb::SimBus::mouseFlash(kMouse);
    const QStringList cacheBefore =
        QDir(platform::AppPaths::userPath(QStringLiteral("Device_Info"))).entryList(QDir::Files);
    const int debounce = Find<QComboBox>(m_page.get(), "Debunce")->currentIndex();
    ImportSeen seen;
    Import(path, &seen);
    QCOMPARE(seen.dialogs, (QStringList{QStringLiteral("UpDataParam"), QStringLiteral("InportFail")}));
    QVERIFY2(seen.checkMs >= 0 && seen.checkMs < 1000, qPrintable(QString::number(seen.checkMs)));
    QVERIFY2(seen.bytesRead >= 0 && seen.bytesRead < kLittleRead, qPrintable(QString::number(seen.bytesRead)));
    QVERIFY(!picked.waitedOn());
    if (picked.made())
        QVERIFY(picked.standsAsMade());
    QCOMPARE(g_importResult, result);
    QCOMPARE(seen.noticeText, LanguageText(g_langMouseKey, g_languageIndex,
                                           result == 1 ? "DialogConfigError" : "DialogEConfigMismatch"));
    QVERIFY(seen.waitUnderNotice);
    QCOMPARE(seen.notice, PlacedOver(seen.wait, seen.notice.size(), 0, 0));
    QVERIFY(seen.noticeClosed);
    QVERIFY(seen.waitClosed);
    QCOMPARE(Find<QComboBox>(m_page.get(), "Debunce")->currentIndex(), debounce);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QVERIFY(kvtest::SameImage(g_flashData, live));
    QCOMPARE(hidusb::SimBus::mouseFlash(kMouse), onMouse);
    QCOMPARE(QDir(platform::AppPaths::userPath(QStringLiteral("Device_Info"))).entryList(QDir::Files), cacheBefore);
}

// Offline: only the notice; no file dialog is asked.
void ButtonProfileTest::importOffline()
{
    hidusb::SimBus::setPowered(kMouse, false);
    kvtest::Settle();
    FileChooser::QueueAnswerForTesting(QStringLiteral("/nonexistent.bin"));
    QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
    QTest::mouseClick(Find<QToolButton>(m_page.get(), "ImportData"), Qt::LeftButton);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QVERIFY(!g_settingsApplyBusy);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    // No file dialog was asked: the queued answer is still there.
    QCOMPARE(FileChooser::ChooseOpenFile(nullptr, QString(), QString()), QStringLiteral("/nonexistent.bin"));
}

void ButtonProfileTest::latin1NamesAreTheirFileOrRefused_data()
{
    QTest::addColumn<bool>("exported"); // else imported
    QTest::addColumn<bool>("link");     // picked as a link to it, else as the dialog shows its name
    QTest::newRow("an export through a link to a Latin-1 name") << true << true;
    QTest::newRow("an export to a Latin-1 name as the dialog shows it") << true << false;
    QTest::newRow("an import through a link to a Latin-1 name") << false << true;
    QTest::newRow("an import of a Latin-1 name as the dialog shows it") << false << false;
}

// A profile file whose name is no UTF-8 text ("café.bin" in Latin-1) picked through a link to it
// is the one written or read; picked as the file dialog shows its name, whose text gives other
// bytes back (a file of those bytes beside, holding another profile), it is refused with the
// page's notice, and neither file is written or read.
void ButtonProfileTest::latin1NamesAreTheirFileOrRefused()
{
    QFETCH(bool, exported);
    QFETCH(bool, link);
    const kvtest::RemovedByBytes removed(QFile::encodeName(m_files.path()));
    const QByteArray file = QFile::encodeName(m_files.path()) + '/' + kvtest::Latin1Cafe() + ".bin";
    const QByteArray users = exported ? QByteArray("old") : ProfileFile::Bytes(QStringLiteral("3950"), ChangedImage());
    QVERIFY(kvtest::WriteNative(file, users));
    const QString path = link ? m_files.filePath(QStringLiteral("picked.bin")) : QFile::decodeName(file);
    const QByteArray theirs = ProfileFile::Bytes(QStringLiteral("3950"), hidusb::SimBus::mouseRecord(kMouse));
    QVERIFY(link ? ::symlink(file.constData(), QFile::encodeName(path).constData()) == 0
                 : kvtest::WriteNative(QFile::encodeName(path), theirs));
    const QList<QByteArray> before = kvtest::NativeEntriesUnder(QFile::encodeName(m_files.path()));

    ImportSeen seen;
    if (exported) {
        g_flashData = ChangedImage();
        QCOMPARE(ExportNotice(path),
                 link ? QString() : "TextNotice: " + LanguageText(g_langMouseKey, g_languageIndex, "DialogExportFail"));
        QCOMPARE(kvtest::ReadNative(file),
                 link ? ProfileFile::Bytes(QStringLiteral("3950"), ChangedImage()) : QByteArray("old"));
    } else {
        g_flashData = hidusb::SimBus::mouseRecord(kMouse);
        const QByteArray onMouse = hidusb::SimBus::mouseFlash(kMouse);
        Import(path, &seen);
        const QStringList dialogs = link ? QStringList{QStringLiteral("UpDataParam")}
                                         : QStringList{QStringLiteral("UpDataParam"), QStringLiteral("InportFail")};
        QCOMPARE(seen.dialogs, dialogs);
        QVERIFY(seen.waitClosed);
        if (link)
            QVERIFY(kvtest::SameImage(hidusb::SimBus::mouseRecord(kMouse), ChangedImage()));
        else
            QCOMPARE(hidusb::SimBus::mouseFlash(kMouse), onMouse);
        QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty(), !link);
        QCOMPARE(kvtest::ReadNative(file), users);
    }
    QCOMPARE(kvtest::NativeEntriesUnder(QFile::encodeName(m_files.path())), before);
    if (!link)
        QCOMPARE(kvtest::ReadNative(QFile::encodeName(path)), theirs);
}

QTEST_MAIN(ButtonProfileTest)
#include "tst_buttons_profile.moc"
