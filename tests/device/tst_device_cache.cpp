// The device image cache: file names, the stored form, and refusal of any file that
// does not hold exactly one image.

#include "FailingWrites.h"
#include "UnreadableFile.h"
#include "WarningCatcher.h"

#include "device/DeviceCache.h"
#include "platform/AppPaths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {
// Fills an image from a seed, so the same seed gives the same bytes again: the tests use a
// different seed for each image that must differ, and call twice with one seed where they need an
// equal copy.
FlashDataMap randomImage(quint32 seed)
{
    FlashDataMap image;
    QRandomGenerator random(seed);
    // Writing through a byte pointer covers the whole object, including any padding, which the
    // memcmp in sameImage compares too.
    auto* bytes = reinterpret_cast<unsigned char*>(&image);
    for (size_t i = 0; i < sizeof image; ++i)
        bytes[i] = static_cast<unsigned char>(random.bounded(256));
    return image;
}

// Compares raw bytes rather than fields, so one wrong byte anywhere in the image makes it false.
bool sameImage(const FlashDataMap& a, const FlashDataMap& b)
{
    return std::memcmp(&a, &b, sizeof(FlashDataMap)) == 0;
}

QByteArray imageBytes(const FlashDataMap& image)
{
    return QByteArray(reinterpret_cast<const char*>(&image), sizeof image);
}
} // namespace

// Every test runs against its own empty user folder, set in init, so no cache file carries over
// from one test or data row to the next. Damaged files are written by hand with QFile; the
// functions under test then have to accept, refuse or replace them.
class TstDeviceCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void roundTripInTheStoredForm();
    void readsAFileWrittenElsewhere();
    void refusesAnythingButOneImage_data();
    void refusesAnythingButOneImage();
    void emptyNameWritesNothing();
    void cutShortWriteKeepsTheEarlierFile();
    void writeLeavesAFileThatCouldNotBeRead_data();
    void writeLeavesAFileThatCouldNotBeRead();
    void writeReplacesAnImageOfAnotherSize();

private:
    // The folder is deleted when the next init replaces it or when the test object goes.
    QScopedPointer<QTemporaryDir> m_root;
};

// Runs before each test function and each data row. The path must be set before any cache call,
// since DeviceCachePath builds on it.
void TstDeviceCache::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    platform::AppPaths::setUserRootForTesting(m_root->path());
}

// Takes back the root after each test, so the path of a folder about to be deleted does not stay
// set.
void TstDeviceCache::cleanup()
{
    platform::AppPaths::setUserRootForTesting(QString());
}

void TstDeviceCache::fileNames_data()
{
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::addColumn<QString>("name");
    QTest::newRow("0A/03") << 0x0A << 0x03 << "Device_CID0A_MID03.bin";
    QTest::newRow("upper case") << 0xAB << 0xFF << "Device_CIDAB_MIDFF.bin";
    QTest::newRow("zeros") << 0 << 0 << "Device_CID00_MID00.bin";
}

void TstDeviceCache::fileNames()
{
    QFETCH(int, cid);
    QFETCH(int, mid);
    QFETCH(QString, name);
    // Both numbers appear as two upper-case hexadecimal digits, padded with a zero: 0x0A and 0x03
    // give CID0A and MID03.
    QCOMPARE(DeviceCacheName(quint8(cid), quint8(mid)), name);
    QCOMPARE(DeviceCachePath(name), m_root->path() + "/Device_Info/" + name);
}

void TstDeviceCache::roundTripInTheStoredForm()
{
    const QString name = DeviceCacheName(0x0A, 0x03);
    const FlashDataMap written = randomImage(7);
    // Device_Info does not exist yet at this point, so the write has to create the folder as well.
    QVERIFY(WriteDeviceCache(name, written));

    QFile file(DeviceCachePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // A length field of 4 bytes followed by the image of 10544 bytes.
    QCOMPARE(content.size(), 10548);
    // 0x2930 is 10544, the image size, with the most significant byte first.
    QCOMPARE(content.left(4), QByteArray::fromHex("00002930"));
    QCOMPARE(content.mid(4), imageBytes(written));

    FlashDataMap read{};
    QVERIFY(ReadDeviceCache(name, &read));
    QVERIFY(sameImage(read, written));

    // A second write under the same name must replace the first image, not append to it.
    const FlashDataMap replaced = randomImage(8);
    QVERIFY(WriteDeviceCache(name, replaced));
    QVERIFY(ReadDeviceCache(name, &read));
    QVERIFY(sameImage(read, replaced));
    // The one name in the listing shows that the two writes left no temporary file beside the
    // cache.
    QCOMPARE(QDir(m_root->filePath("Device_Info")).entryList(QDir::Files), QStringList{name});
}

// A file written by another session of the same model, with the stream's own writer.
void TstDeviceCache::readsAFileWrittenElsewhere()
{
    const FlashDataMap image = randomImage(9);
    QVERIFY(QDir(m_root->path()).mkpath("Device_Info"));
    QFile file(DeviceCachePath("Device_CID0A_MID03.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // writeBytes puts a 32-bit big-endian length before the raw bytes, which is the same layout
    // that roundTripInTheStoredForm checks byte by byte.
    out.writeBytes(reinterpret_cast<const char*>(&image), sizeof image);
    // Closing flushes QFile's buffer; without it the read below could meet a file that is still
    // incomplete.
    file.close();

    FlashDataMap read{};
    QVERIFY(ReadDeviceCache("Device_CID0A_MID03.bin", &read));
    QVERIFY(sameImage(read, image));
}

void TstDeviceCache::refusesAnythingButOneImage_data()
{
    const QByteArray body = imageBytes(randomImage(10));
    const QByteArray header = QByteArray::fromHex("00002930");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("warns");
    QTest::newRow("empty") << QByteArray() << true;
    // The header promises 10544 bytes but only 100 follow.
    QTest::newRow("short") << header + body.left(100) << true;
    QTest::newRow("one byte short") << header + body.chopped(1) << true;
    // The header and the image are both right here; the single extra byte alone must cause the
    // refusal.
    QTest::newRow("one byte long") << header + body + "x" << true;
    // 0x292F is 10543, one less than the image that follows, so the file size is right and only
    // the length field is wrong.
    QTest::newRow("length field too small") << QByteArray::fromHex("0000292F") + body << true;
    // The largest 32-bit length: the reader must refuse it rather than try to take in that many
    // bytes.
    QTest::newRow("length field too large") << QByteArray::fromHex("FFFFFFFF") + body << true;
    QTest::newRow("no file") << QByteArray("<none>") << false;
}

// The destination keeps its contents, so the caller behaves as without a cache.
void TstDeviceCache::refusesAnythingButOneImage()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, warns);
    const QString name = DeviceCacheName(0x0A, 0x03);
    // The inner scope closes the file, and so flushes it, before ReadDeviceCache opens it.
    if (content != "<none>") {
        QVERIFY(QDir(m_root->path()).mkpath("Device_Info"));
        QFile file(DeviceCachePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Random content instead of zeros, so that a reader which clears or partly fills the
    // destination before it fails is noticed.
    const FlashDataMap untouched = randomImage(11);
    FlashDataMap destination = untouched;
    WarningCatcher warnings;
    QVERIFY(!ReadDeviceCache(name, &destination));
    QVERIFY(sameImage(destination, untouched));
    QCOMPARE(warnings.messages().size(), warns ? 1 : 0);
}

// Before any full image arrived the name is empty: nothing is written or read.
void TstDeviceCache::emptyNameWritesNothing()
{
    QVERIFY(!WriteDeviceCache(QString(), randomImage(12)));
    FlashDataMap destination{};
    QVERIFY(!ReadDeviceCache(QString(), &destination));
    // Not even the Device_Info folder may appear.
    QCOMPARE(QDir(m_root->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A write cut short (a full disk) is reported and leaves the image cached before it whole.
void TstDeviceCache::cutShortWriteKeepsTheEarlierFile()
{
    const QString name = DeviceCacheName(0x0A, 0x03);
    const FlashDataMap earlier = randomImage(13);
    QVERIFY(WriteDeviceCache(name, earlier));
    {
        // 4096 is less than the 10548 bytes of a cache file, so the write starts but cannot
        // finish. The block ends the guard's life before the file is read back.
        const FailingWrites full(m_root->filePath("Device_Info"), FailingWrites::Folder::Writable, 4096);
        WarningCatcher warnings;
        QVERIFY(!WriteDeviceCache(name, randomImage(14)));
        QCOMPARE(warnings.messages().size(), 1);
    }
    FlashDataMap read{};
    QVERIFY(ReadDeviceCache(name, &read));
    QVERIFY(sameImage(read, earlier));
    // The failed write must not leave a partial file beside the earlier one.
    QCOMPARE(QDir(m_root->filePath("Device_Info")).entryList(QDir::Files), QStringList{name});
}

void TstDeviceCache::writeLeavesAFileThatCouldNotBeRead_data()
{
    UnreadableFile::AddRows();
}

// What stands in the cache's place and could not be read is no image of the program's: it
// is not written over (and not read).
void TstDeviceCache::writeLeavesAFileThatCouldNotBeRead()
{
    QFETCH(QByteArray, kind);
    if (UnreadableFile::MeaninglessHere(kind))
        QSKIP("root reads a file of mode 0000");
    const QString name = DeviceCacheName(0x0A, 0x03);
    QVERIFY(QDir(m_root->path()).mkpath("Device_Info"));
    // The object is made with the right length header, so the refusal has to come from its not
    // being readable, not from a wrong first field.
    UnreadableFile unreadable(kind, DeviceCachePath(name), QByteArray::fromHex("00002930"), 1 << 20);
    QVERIFY(unreadable.made());
    WarningCatcher warnings;
    QVERIFY(!WriteDeviceCache(name, randomImage(15)));
    // Searches for the wording of this one warning, so other messages do not disturb the count.
    QCOMPARE(warnings.count("left as it is"), 1);
    QVERIFY(unreadable.standsAsMade());
    FlashDataMap destination = randomImage(16);
    QVERIFY(!ReadDeviceCache(name, &destination));
    // Seed 16 again gives the bytes the destination held before the call.
    QVERIFY(sameImage(destination, randomImage(16)));
    // QDir::System lists entries that are not regular files too, so whatever kind stands there is
    // seen, and nothing else may be beside it.
    QCOMPARE(QDir(m_root->filePath("Device_Info")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{name});
}

// A regular file of another size than one image is a damaged cache, the mouse's image and
// nothing else: the next write replaces it.
void TstDeviceCache::writeReplacesAnImageOfAnotherSize()
{
    const QString name = DeviceCacheName(0x0A, 0x03);
    QVERIFY(QDir(m_root->path()).mkpath("Device_Info"));
    QFile file(DeviceCachePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 10549 bytes, one too many. Unlike the entries in writeLeavesAFileThatCouldNotBeRead this one
    // can be read, and that decides that it may be replaced.
    file.write(QByteArray::fromHex("00002930") + imageBytes(randomImage(17)) + "x");
    file.close();
    const FlashDataMap image = randomImage(18);
    QVERIFY(WriteDeviceCache(name, image));
    FlashDataMap read{};
    QVERIFY(ReadDeviceCache(name, &read));
    QVERIFY(sameImage(read, image));
}

QTEST_GUILESS_MAIN(TstDeviceCache)
#include "tst_device_cache.moc"
