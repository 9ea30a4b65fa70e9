// Whether a shipped firmware image differs from a device's version (the check the device
// page's USB scan runs for a cable mouse), on image files written by the test.

#include "CallLog.h"
#include "HubRecorder.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/FirmwareImages.h"
#include "device/GlobalState.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace kvtest;

namespace {
// Writes made-up firmware images into the bin folder below the application directory and checks
// when one of them counts as an update. An Image describes the header fields of one file, Header
// turns it into bytes and WriteImages stores them. The defaults describe an image that fits the
// device asked for, so a row spells out just what makes it unsuitable. init removes the folder
// before each row, so files of an earlier row cannot affect a later one.
struct Image {
    QString file;
    int kind;
    quint32 version;
    QString name;
    int cid = 10;
    int mid = 3;
    int size = 728 + 16;
};

QByteArray Header(const Image& image)
{
    QByteArray bytes(image.size, '\0');
    // Smaller images stay all zero, which keeps the writes at fixed offsets below inside the
    // array.
    if (image.size < 151)
        return bytes;
    // Low byte first: 0x107 is stored as 07 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[16 + i] = char((image.version >> (8 * i)) & 0xFF);
    bytes[20] = char(image.kind);
    bytes[21] = char(image.cid);
    bytes[22] = char(image.mid);
    const QByteArray name = image.name.toLatin1();
    bytes.replace(87, name.size(), name);
    // The generator's fields: magic, length and the payload's checksum.
    bytes.replace(0, 4, "KVFW");
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = char((quint32(image.size) >> (8 * i)) & 0xFF);
        // The checksum covers what follows the header, so the header fields can be written in any
        // order.
        bytes[8 + i] = char((FirmwarePayloadCrc(bytes.mid(FirmwareHeaderSize)) >> (8 * i)) & 0xFF);
    }
    return bytes;
}
} // namespace

Q_DECLARE_METATYPE(QList<Image>)

class ImageCheckTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void checkUpdateImage_data();
    void checkUpdateImage();
    void missingFolder();
    void updateAvailableForSelectedModel_data();
    void updateAvailableForSelectedModel();

private:
    void WriteImages(const QList<Image>& images);
    TestEnvironment m_env{TestEnvironment::ForSession()};
};

void ImageCheckTest::init()
{
    m_env.UseConfig(TestEnvironment::ShippedConfigText());
    QDir(m_env.AppDir() + QStringLiteral("/bin")).removeRecursively();
    ResetGlobals();
}

void ImageCheckTest::WriteImages(const QList<Image>& images)
{
    QDir().mkpath(m_env.AppDir() + QStringLiteral("/bin"));
    for (const Image& image : images) {
        // The file closes at the end of each round, which hands its bytes to the file system
        // before the check reads them.
        QFile file(m_env.AppDir() + QStringLiteral("/bin/") + image.file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Header(image));
    }
}

void ImageCheckTest::checkUpdateImage_data()
{
    QTest::addColumn<QList<Image>>("images");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("update");

    const QString mm = QStringLiteral("KV390X_MM");
    QTest::newRow("other version") << QList<Image>{{"a.bin", 210, 0x107, mm}} << "v1.05" << true;
    // Any difference counts, so an image at 1.03 is offered to a device at 1.05.
    QTest::newRow("older version is an update too") << QList<Image>{{"a.bin", 210, 0x103, mm}} << "v1.05" << true;
    QTest::newRow("same version") << QList<Image>{{"a.bin", 210, 0x105, mm}} << "v1.05" << false;
    QTest::newRow("no version known") << QList<Image>{{"a.bin", 210, 0x107, mm}} << "" << false;
    QTest::newRow("hex minor digits count by their value")
        << QList<Image>{{"a.bin", 210, 0x10B, mm}, {"b.bin", 210, 0x200, mm}} << "v1.0A" << true;
    QTest::newRow("same hex minor is no update") << QList<Image>{{"a.bin", 210, 0x10A, mm}} << "v1.0A" << false;
    // Whichever file is taken first the answer is true, as 0x10B and 0x200 both differ from 0x10A.
    QTest::newRow("case-insensitive order")
        << QList<Image>{{"B.bin", 210, 0x10B, mm}, {"a.bin", 210, 0x200, mm}} << "v1.0A" << true;
    // From here on each image has another version than the device and fails on one other point:
    // kind, customer, model, name, size or extension.
    QTest::newRow("other kind") << QList<Image>{{"a.bin", 211, 0x107, mm}} << "v1.05" << false;
    QTest::newRow("other customer") << QList<Image>{{"a.bin", 210, 0x107, mm, 11}} << "v1.05" << false;
    QTest::newRow("other model") << QList<Image>{{"a.bin", 210, 0x107, mm, 10, 4}} << "v1.05" << false;
    QTest::newRow("other name") << QList<Image>{{"a.bin", 210, 0x107, "KV390X_M"}} << "v1.05" << false;
    QTest::newRow("shorter than the header") << QList<Image>{{"a.bin", 210, 0x107, mm, 10, 3, 727}} << "v1.05" << false;
    QTest::newRow("not a .bin file") << QList<Image>{{"a.img", 210, 0x107, mm}} << "v1.05" << false;
}

void ImageCheckTest::checkUpdateImage()
{
    QFETCH(QList<Image>, images);
    QFETCH(QString, version);
    QFETCH(bool, update);
    WriteImages(images);
    QCOMPARE(CheckUpdateImage(MouseImageKind, version, QStringLiteral("KV390X_MM"), 10, 3), update);
}

void ImageCheckTest::missingFolder()
{
    // init has removed the folder and nothing writes it here; a missing folder means no update
    // rather than an error.
    QCOMPARE(CheckUpdateImage(MouseImageKind, QStringLiteral("v1.05"), QStringLiteral("KV390X_MM"), 10, 3), false);
}

void ImageCheckTest::updateAvailableForSelectedModel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<bool>("update");
    QTest::newRow("mouse, any class") << 210 << 0 << true;
    QTest::newRow("receiver class 4") << 211 << 4 << true;
    QTest::newRow("receiver class 8 (no image)") << 211 << 8 << false;
    QTest::newRow("receiver without class") << 211 << 0 << false;
}

void ImageCheckTest::updateAvailableForSelectedModel()
{
    QFETCH(int, kind);
    QFETCH(int, receiverClass);
    QFETCH(bool, update);
    // Both images differ from v1.02, so a false result comes from the choice of image and not from
    // the version; class 8 and class 0 find no receiver image.
    WriteImages({{"KV390X_MM.bin", 210, 0x106, "KV390X_MM"}, {"KV390X_D4M.bin", 211, 0x103, "KV390X_D4M"}});
    QCOMPARE(IsFirmwareUpdateAvailable(kind, QStringLiteral("v1.02"), receiverClass), update);
}

QTEST_MAIN(ImageCheckTest)
#include "tst_session_imagecheck.moc"
