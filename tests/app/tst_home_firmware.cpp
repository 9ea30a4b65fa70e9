// Choosing a shipped firmware image for a device: which files fit, how versions
// are compared, which image is kept, and the files that end a scan.

#include "DamagedImages.h"

#include "device/FirmwareImages.h"
#include "platform/AppPaths.h"

#include "FirmwareImage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Runs the scan for firmware images over small folders of generated files and compares what it
// finds and keeps with images built again by the same generator. The fixture folders are written
// once, before the first test, and the scan tests share them and only read them. Other tests go
// through the program's two kept images, one for update and one for repair, which outlive a single
// call. A test that points the program at another application folder relies on the cleanup after
// it to drop that setting.
class HomeFirmwareTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void scan_data();
    void scan();
    void unreadableFileEndsTheScan();
    void selectingFillsTheSlot();
    void shippedImagesFitTheShippedDevices();
    void damagedImagesAreNeverTaken_data();
    void damagedImagesAreNeverTaken();
    void payloadCrcIsTheGenerators();

private:
    QTemporaryDir dir;
};

void HomeFirmwareTest::initTestCase()
{
    QString error;
    QVERIFY2(fwgen::writeImages(dir.path(), fwgen::fixtureImages(), &error), qPrintable(error));
}

// Qt calls this after each test and each data row, also when a check failed and left the test
// early. Without it the application folder would still name a temporary folder that is already
// deleted, and the test of the shipped images would look there.
void HomeFirmwareTest::cleanup()
{
    platform::AppPaths::setAppDirForTesting(QString());
}

// The kept version tells which image of the folder must remain. It is empty where nothing is
// found, and also for a check, which finds without keeping.
void HomeFirmwareTest::scan_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("rule"); // 0 update, 1 repair, 2 check
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("keptVersion");
    QTest::newRow("last update in name order wins") << "two-versions"
                                                    << "v1.05" << 0 << "KV390X_MM" << true << "v1.07";
    QTest::newRow("same version as the older image") << "two-versions"
                                                     << "v1.03" << 0 << "KV390X_MM" << true << "v1.07";
    // An update takes a version that differs, not just a higher one: a device at v1.07 is given
    // v1.03.
    QTest::newRow("same version as the newer image") << "two-versions"
                                                     << "v1.07" << 0 << "KV390X_MM" << true << "v1.03";
    // An empty version equals no image's version, so both images fit and the later one stays. The
    // check rule answers the opposite for it, as a row below shows.
    QTest::newRow("empty version takes every image") << "two-versions"
                                                     << "" << 0 << "KV390X_MM" << true << "v1.07";
    QTest::newRow("another name fits nothing") << "two-versions"
                                               << "v1.05" << 0 << "KV390X_DM" << false << "";
    QTest::newRow("short file is skipped") << "short"
                                           << "v1.05" << 0 << "KV390X_MM" << true << "v1.06";
    QTest::newRow("foreign cid, mid and name are skipped") << "foreign"
                                                           << "v1.05" << 0 << "KV390X_MM" << true << "v1.06";
    QTest::newRow("hex minor digits count by their value") << "hex-minor"
                                                           << "v1.0A" << 0 << "KV390X_MM" << true << "v2.00";
    QTest::newRow("same version as the hex-minor image") << "hex-minor"
                                                         << "v2.00" << 0 << "KV390X_MM" << true << "v1.0B";
    QTest::newRow("repair takes any other text") << "hex-minor"
                                                 << "v1.0A" << 1 << "KV390X_MM" << true << "v2.00";
    QTest::newRow("repair of the same version") << "short"
                                                << "v1.06" << 1 << "KV390X_MM" << false << "";
    QTest::newRow("missing folder") << "nowhere"
                                    << "v1.05" << 0 << "KV390X_MM" << false << "";
    QTest::newRow("check answers and keeps nothing") << "two-versions"
                                                     << "v1.05" << 2 << "KV390X_MM" << true << "";
    QTest::newRow("check of an empty version") << "two-versions"
                                               << "" << 2 << "KV390X_MM" << false << "";
    QTest::newRow("check reads hex minor digits too") << "hex-minor"
                                                      << "v1.0A" << 2 << "KV390X_MM" << true << "";
    // The check compares numbers, not text: v1.6 and v1.06 are the same version, so the folder's
    // one fitting image is no news.
    QTest::newRow("check of the same version written shorter") << "short"
                                                               << "v1.6" << 2 << "KV390X_MM" << false << "";
}

void HomeFirmwareTest::scan()
{
    QFETCH(QString, folder);
    QFETCH(QString, version);
    QFETCH(int, rule);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, keptVersion);
    const FirmwareQuery query{MouseImageKind, version, name, 10, 3};
    // The rule column is an index into this array, so its order must stay that of the column's
    // numbers.
    const FirmwareRule rules[] = {FirmwareRule::Update, FirmwareRule::Repair, FirmwareRule::Check};
    const FirmwareScan result = ScanFirmwareImages(dir.filePath(folder), query, rules[rule]);
    QCOMPARE(result.found, found);
    // Leaves before the kept version is parsed, since these rows have none.
    if (!found || rules[rule] == FirmwareRule::Check) {
        QVERIFY(result.image.isEmpty());
        return;
    }
    quint32 kept = 0;
    QVERIFY(fwgen::parseVersion(keptVersion, &kept));
    // The folder's fitting images differ by version, so comparing all the bytes shows which of
    // them was kept.
    QCOMPARE(result.image, fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", kept, 10, 3}));
}

void HomeFirmwareTest::unreadableFileEndsTheScan()
{
    // The super-user opens a file whatever its permission bits say, so the scan would not stop at
    // it.
    if (::geteuid() == 0)
        QSKIP("the file permissions do not stop the super-user");
    const FirmwareQuery query{MouseImageKind, QStringLiteral("v1.05"), QStringLiteral("KV390X_MM"), 10, 3};
    const FirmwareScan scan = ScanFirmwareImages(dir.filePath(QStringLiteral("unreadable")), query,
                                                 FirmwareRule::Update);
    // The answer is no although an image is held, so the two results have to be read separately.
    QVERIFY(!scan.found);
    // a.bin was taken before b.bin could not be opened: it stays taken.
    QCOMPARE(scan.image, fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 3}));
}

void HomeFirmwareTest::selectingFillsTheSlot()
{
    QTemporaryDir app;
    QVERIFY(QDir().mkpath(app.filePath(QStringLiteral("bin"))));
    QString error;
    // Both kinds lie in one folder, so each selection below must also tell a mouse image from a
    // receiver image.
    QVERIFY(fwgen::writeImages(app.filePath(QStringLiteral("bin")),
                               {{QStringLiteral("m.bin"), {fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 3}},
                                {QStringLiteral("r.bin"), {fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3}}},
                               &error));
    platform::AppPaths::setAppDirForTesting(app.path());
    QCOMPARE(FirmwareFolder(), app.filePath(QStringLiteral("bin")));

    QVERIFY(SelectUpdateImage(MouseImageKind, QStringLiteral("v1.05"), QStringLiteral("KV390X_MM"), 10, 3));
    QCOMPARE(KeptUpdateImage(), fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 3}));
    QVERIFY(SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.02"), QStringLiteral("KV390X_D4M"), 10, 3));
    QCOMPARE(KeptRepairImage(), fwgen::buildImage({fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3}));

    // Every scan empties its slot first, so a scan without an answer keeps no stale image.
    QVERIFY(!SelectUpdateImage(MouseImageKind, QStringLiteral("v1.06"), QStringLiteral("KV390X_MM"), 10, 3));
    QVERIFY(KeptUpdateImage().isEmpty());
    // The update scan that found nothing emptied its own slot and left the repair slot alone.
    QCOMPARE(KeptRepairImage(), fwgen::buildImage({fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3}));
    // Same version and name as the repair that succeeded above; 11 in place of 10 is enough to
    // refuse the image.
    QVERIFY(!SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.02"), QStringLiteral("KV390X_D4M"), 11, 3));
    QVERIFY(KeptRepairImage().isEmpty());
}

void HomeFirmwareTest::shippedImagesFitTheShippedDevices()
{
    QVERIFY(SelectUpdateImage(MouseImageKind, QStringLiteral("v1.05"), QStringLiteral("KV390X_MM"), 10, 3));
    for (const char* name : {"KV390X_DM", "KV390X_D2M", "KV390X_D4M", "KV390X_D8M"})
        QVERIFY2(SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.02"), QString::fromLatin1(name), 10, 3), name);
    // A repair takes any version text but the device's own, so finding nothing at v1.03 means that
    // no other version is shipped for this receiver.
    QVERIFY(!SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.03"), QStringLiteral("KV390X_D4M"), 10, 3));
}

void HomeFirmwareTest::damagedImagesAreNeverTaken_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("found");
    // The control row: without it, a scan that refused every file would pass.
    QTest::newRow("whole image") << kvtest::GoodMouseImage() << true;
    for (const auto& [name, bytes] : kvtest::DamagedImages())
        QTest::newRow(name) << bytes << false;
    // This image and the next are undamaged. One differs from the query in its last id, 4 against
    // 3, the other in its kind alone.
    QTest::newRow("other model") << fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 4}) << false;
    QTest::newRow("receiver image") << fwgen::buildImage({fwgen::kReceiverImage, "KV390X_MM", 0x0106, 10, 3}) << false;
}

void HomeFirmwareTest::damagedImagesAreNeverTaken()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, found);
    // A new folder for each row, so the answer depends on this one file.
    QTemporaryDir folder;
    QFile out(folder.filePath(QStringLiteral("a.bin")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing writes out the buffered bytes before the scan opens the file.
    out.close();
    for (const FirmwareRule rule : {FirmwareRule::Update, FirmwareRule::Repair, FirmwareRule::Check}) {
        const FirmwareScan scan = ScanFirmwareImages(
            folder.path(), {MouseImageKind, QStringLiteral("v1.05"), QStringLiteral("KV390X_MM"), 10, 3}, rule);
        QCOMPARE(scan.found, found);
        // For the whole image, update and repair return the file's bytes, while a check returns
        // none.
        QCOMPARE(scan.image, found && rule != FirmwareRule::Check ? file : QByteArray());
    }
}

void HomeFirmwareTest::payloadCrcIsTheGenerators()
{
    const QByteArray payload = fwgen::payload(fwgen::kReceiverImage, 0x0103);
    QCOMPARE(FirmwarePayloadCrc(payload), fwgen::crc32(payload));
    // The published check value of CRC-32 for these nine digits. Agreement with the generator
    // alone would not show an error that both share.
    QCOMPARE(FirmwarePayloadCrc(QByteArrayLiteral("123456789")), 0xCBF43926u);
    // The high byte is the major number and the low byte the minor, written as two hex digits:
    // 0x020A gives v2.0A.
    QCOMPARE(FirmwareImageVersionText(fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x020A, 10, 3})),
             QStringLiteral("v2.0A"));
    // Bytes that are no image give an empty text, not v0.00.
    QCOMPARE(FirmwareImageVersionText(QByteArray(100, '\0')), QString());
}

QTEST_MAIN(HomeFirmwareTest)
#include "tst_home_firmware.moc"
