// fwgen: the shipped firmware images, the test folders and single images.
#include "FirmwareImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the value from the highest byte down, so the byte at `at` ends up lowest: 06 01 00 00
// gives 0x0106. The four bytes must exist; imageProblem() checks the image size before it calls
// this.
quint32 u32At(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The range is half-open: `from` is tested, `to` is not. mid() clips at the end of the array, so
// an array that stops before `to` compares unequal and gives false.
bool allZero(const QByteArray& b, int from, int to)
{
    return b.mid(from, to - from) == QByteArray(to - from, '\0');
}

// Independent of the generator: the xorshift32 stream, 32-bit words little-endian.
QByteArray referencePayload(quint32 seed)
{
    QByteArray out;
    // The state is advanced before it is written, so the first word of the payload is one step
    // past the seed, not the seed itself. A zero seed would stay zero for the whole stream.
    quint32 x = seed;
    while (out.size() < 4096) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Low byte first, to match u32At(). Four bytes a round reach 4096 exactly, after 1024
        // words.
        for (int i = 0; i < 4; ++i)
            out.append(char(x >> (8 * i)));
    }
    return out;
}

// Empty when `image` is the whole image of these values; otherwise what is wrong.
QString imageProblem(const QByteArray& image, int type, const QByteArray& name, quint32 version, int cid, int mid)
{
    // Must come first: the checks below index fixed header offsets. A file that readAll() could
    // not open arrives here empty and is reported as "size 0".
    if (image.size() != 728 + 4096)
        return QStringLiteral("size %1").arg(image.size());
    if (image.left(4) != "KVFW")
        return QStringLiteral("magic");
    if (u32At(image, 4) != quint32(image.size()))
        return QStringLiteral("length field");
    // The CRC covers only the payload from offset 728 on, so a wrong header byte has to be caught
    // by the other comparisons.
    if (u32At(image, 8) != fwgen::crc32(image.mid(728)))
        return QStringLiteral("CRC field");
    if (u32At(image, 16) != version)
        return QStringLiteral("version %1").arg(u32At(image, 16), 0, 16);
    // The casts matter where char is signed: type 210 would otherwise read as -46 and never match.
    if (quint8(image[20]) != type || quint8(image[21]) != cid || quint8(image[22]) != mid)
        return QStringLiteral("type/cid/mid");
    // Compares the full 64-byte field, offsets 87 to 150, so leftovers after a short name count as
    // an error too.
    if (image.mid(87, 64) != name + QByteArray(64 - name.size(), '\0'))
        return QStringLiteral("name");
    // These three gaps and the fields tested above together cover all 728 header bytes. A new
    // header field has to be cut out of its gap here.
    if (!allZero(image, 12, 16) || !allZero(image, 23, 87) || !allZero(image, 151, 728))
        return QStringLiteral("reserved header bytes");
    // The seed is a plain sum, so a version above 16 bits carries into the type part: type 210
    // with version 0x10005 gives 0x00D20000 + 0x10005 = 0x00D30005.
    if (image.mid(728) != referencePayload(quint32(type) * 65536u + version))
        return QStringLiteral("payload");
    return {};
}

// A file that cannot be opened and an empty file look the same to the caller, so callers also
// check a size or compare with known content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesBelow(const QString& dir)
{
    QStringList out;
    // Hidden files are listed as well, so a stray one shows up in the callers' lists and counts.
    // Directories are walked but not listed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order; sorting lets two folders be compared as lists.
    out.sort();
    return out;
}

// The owner/group/other bits only; the "User" bits say what this process may do (everything, as root).
bool noPermissionBits(const QString& path)
{
    // 0x7077 holds the owner (0x7000), group (0x0070) and other (0x0007) bits and leaves out the
    // user bits (0x0700).
    const QFileDevice::Permissions modeBits(0x7077);
    return (QFile::permissions(path) & modeBits) == QFileDevice::Permissions();
}

// Returns the program's exit code, or -1 if it did not start, crashed or ran longer than 20
// seconds. No shell is involved, so an empty string in `args` reaches the program as an empty
// argument.
int runFwgen(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(FWGEN_EXE), args);
    if (!p.waitForFinished(20000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Qt Test runs the private slots in this order and calls a test once for each row of the `_data`
// slot of the same name. Tests that run the program write to temporary folders of their own, so
// none relies on an earlier one.
class TestFwgen : public QObject {
    Q_OBJECT
private slots:
    void crcAndVersionText();
    void shippedImages_data();
    void shippedImages();
    void shippedAreDeterministic();
    void fixtures_data();
    void fixtures();
    void fixturesRewrite();
    void singleImage_data();
    void singleImage();
    void badArguments_data();
    void badArguments();
};

void TestFwgen::crcAndVersionText()
{
    // 0xCBF43926 is the well-known check value of the common CRC-32 for this string.
    QCOMPARE(fwgen::crc32("123456789"), 0xCBF43926u);
    QCOMPARE(fwgen::crc32(QByteArray()), 0u);
    // The part above the low byte is printed in decimal, the low byte as two uppercase hex digits:
    // 0x1200 becomes 18 and 00.
    QCOMPARE(fwgen::versionText(0x0106), QStringLiteral("v1.06"));
    QCOMPARE(fwgen::versionText(0x010A), QStringLiteral("v1.0A"));
    QCOMPARE(fwgen::versionText(0x02FF), QStringLiteral("v2.FF"));
    QCOMPARE(fwgen::versionText(0x1200), QStringLiteral("v18.00"));
    quint32 v = 0;
    // The dotted form takes a hex minor in either case, with or without the "v"; undotted text is
    // a whole number, so 262 equals 0x0106. A dotted minor of one digit, a non-hex digit and empty
    // text are refused.
    QVERIFY(fwgen::parseVersion(QStringLiteral("v1.0a"), &v) && v == 0x010A);
    QVERIFY(fwgen::parseVersion(QStringLiteral("2.05"), &v) && v == 0x0205);
    QVERIFY(fwgen::parseVersion(QStringLiteral("0x10005"), &v) && v == 0x10005);
    QVERIFY(fwgen::parseVersion(QStringLiteral("262"), &v) && v == 262);
    QVERIFY(!fwgen::parseVersion(QStringLiteral("v1.6"), &v));
    QVERIFY(!fwgen::parseVersion(QStringLiteral("v1.0G"), &v));
    QVERIFY(!fwgen::parseVersion(QString(), &v));
}

void TestFwgen::shippedImages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("version");
    // A bare literal is stored as a QString, which suits the "file" column; the name column needs
    // an explicit QByteArray or QFETCH would find the wrong type. The four 211 rows share type and
    // version, hence the same seed and payload, and differ only in the name field.
    QTest::newRow("mouse") << "KV390X_MM_v1.06.bin" << 210 << QByteArray("KV390X_MM") << 0x0106u;
    QTest::newRow("1K") << "KV390X_DM_v1.03.bin" << 211 << QByteArray("KV390X_DM") << 0x0103u;
    QTest::newRow("2K") << "KV390X_D2M_v1.03.bin" << 211 << QByteArray("KV390X_D2M") << 0x0103u;
    QTest::newRow("4K") << "KV390X_D4M_v1.03.bin" << 211 << QByteArray("KV390X_D4M") << 0x0103u;
    QTest::newRow("8K") << "KV390X_D8M_v1.03.bin" << 211 << QByteArray("KV390X_D8M") << 0x0103u;
}

// The images the build laid next to the program.
void TestFwgen::shippedImages()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QByteArray, name);
    QFETCH(quint32, version);
    const QByteArray image = readAll(QCoreApplication::applicationDirPath() + "/bin/" + file);
    const QString problem = imageProblem(image, type, name, version, 10, 3);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (type == 210)
        QCOMPARE(u32At(image, 728), 0x5EAECE9Fu); // first word of the stream seeded 210 * 65536 + 0x0106
}

void TestFwgen::shippedAreDeterministic()
{
    QTemporaryDir a, b;
    QCOMPARE(runFwgen({"--shipped", a.path()}), 0);
    QCOMPARE(runFwgen({"--shipped", b.path()}), 0);
    const QStringList files = filesBelow(a.path());
    // Written in the sorted order of filesBelow(): digits come before letters. The full list also
    // fails on a surplus file.
    QCOMPARE(files, (QStringList{"KV390X_D2M_v1.03.bin", "KV390X_D4M_v1.03.bin", "KV390X_D8M_v1.03.bin",
                                 "KV390X_DM_v1.03.bin", "KV390X_MM_v1.06.bin"}));
    QCOMPARE(filesBelow(b.path()), files);
    for (const QString& f : files) {
        const QByteArray first = readAll(a.filePath(f));
        // Without the size check, two unreadable files would both read as empty and compare equal.
        QCOMPARE(first.size(), 4824);
        QCOMPARE(readAll(b.filePath(f)), first);
        QCOMPARE(readAll(QCoreApplication::applicationDirPath() + "/bin/" + f), first);
    }
}

void TestFwgen::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("version");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("size"); // 0 = whole image
    QTest::addColumn<bool>("readable");
    const QByteArray mm("KV390X_MM");
    QTest::newRow("two versions a") << "two-versions/a.bin" << mm << 0x0103u << 10 << 3 << 0 << true;
    QTest::newRow("two versions B") << "two-versions/B.bin" << mm << 0x0107u << 10 << 3 << 0 << true;
    QTest::newRow("short a") << "short/a.bin" << mm << 0x0106u << 10 << 3 << 0 << true;
    // 100 bytes end inside the name field, which starts at 87: the nine letters of the name and
    // four zero bytes remain.
    QTest::newRow("short b") << "short/b.bin" << mm << 0x0107u << 10 << 3 << 100 << true;
    QTest::newRow("foreign a") << "foreign/a.bin" << mm << 0x0106u << 10 << 3 << 0 << true;
    // Each of the next three rows departs from the usual 10, 3 and KV390X_MM in one value only.
    QTest::newRow("foreign cid") << "foreign/cid.bin" << mm << 0x0107u << 11 << 3 << 0 << true;
    QTest::newRow("foreign mid") << "foreign/mid.bin" << mm << 0x0107u << 10 << 4 << 0 << true;
    QTest::newRow("foreign name") << "foreign/name.bin" << QByteArray("KV390X_XM") << 0x0107u << 10 << 3 << 0 << true;
    QTest::newRow("hex minor a") << "hex-minor/a.bin" << mm << 0x010Bu << 10 << 3 << 0 << true;
    QTest::newRow("hex minor b") << "hex-minor/b.bin" << mm << 0x0200u << 10 << 3 << 0 << true;
    QTest::newRow("unreadable a") << "unreadable/a.bin" << mm << 0x0106u << 10 << 3 << 0 << true;
    QTest::newRow("unreadable b") << "unreadable/b.bin" << mm << 0x0107u << 10 << 3 << 0 << false;
}

void TestFwgen::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, name);
    QFETCH(quint32, version);
    QFETCH(int, cid);
    QFETCH(int, mid);
    QFETCH(int, size);
    QFETCH(bool, readable);

    QTemporaryDir dir;
    QCOMPARE(runFwgen({"--fixtures", dir.path()}), 0);
    // One file for each row of fixtures_data(); a fixture added to the generator needs a row there
    // and a new count here.
    QCOMPARE(filesBelow(dir.path()).size(), 12);
    const QString path = dir.filePath(file);
    QVERIFY(QFileInfo::exists(path));
    // Checked before the permissions are changed below. Existence is tested first because a
    // missing file has no permission bits either.
    QCOMPARE(noPermissionBits(path), !readable);
    // Without owner read access readAll() could return nothing for this file, and its content
    // would go unchecked.
    if (!readable)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const QByteArray bytes = readAll(path);
    const QByteArray whole = fwgen::buildImage({210, name, version, quint8(cid), quint8(mid)});
    // imageProblem() accepts only whole images, so a cut file is compared with the start of a
    // built one. Its length field still states the full 4824 bytes.
    if (size) {
        QCOMPARE(bytes.size(), size);
        QCOMPARE(bytes, whole.left(size));
    } else {
        const QString problem = imageProblem(bytes, 210, name, version, cid, mid);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

// Writing the folders again over an earlier run (with its unreadable file) gives the same bytes.
void TestFwgen::fixturesRewrite()
{
    QTemporaryDir dir;
    QCOMPARE(runFwgen({"--fixtures", dir.path()}), 0);
    // The second run meets a file without any permission bits and still has to replace it and then
    // take the bits away again.
    QCOMPARE(runFwgen({"--fixtures", dir.path()}), 0);
    QVERIFY(noPermissionBits(dir.filePath("unreadable/b.bin")));
    QVERIFY(QFile::setPermissions(dir.filePath("unreadable/b.bin"), QFileDevice::ReadOwner));
    // The expected bytes come from the generator's own code, so this checks what the program wrote
    // to disk; the format itself is checked in fixtures().
    for (const fwgen::ImageFile& f : fwgen::fixtureImages())
        QCOMPARE(readAll(dir.filePath(f.relativePath)), fwgen::fileBytes(f));
}

void TestFwgen::singleImage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("version");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::newRow("receiver, own ids") << QStringList{"--type", "211",   "--name", "KV390X_D4M", "--version",
                                                      "v1.07",  "--cid", "0x0B",   "--mid",      "4"}
                                       << 211 << QByteArray("KV390X_D4M") << 0x0107u << 11 << 4;
    // Leaves out --cid and --mid, so 10 and 3 must come from the program. The version needs more
    // than two bytes of its field.
    QTest::newRow("default ids, version above 16 bits")
        << QStringList{"--type", "210", "--name", "KV390X_MM", "--version", "0x10005"} << 210 << QByteArray("KV390X_MM")
        << 0x10005u << 10 << 3;
    // The longest accepted name: it leaves one zero byte in the 64-byte field. badArguments_data()
    // has the 64-byte name that is refused.
    QTest::newRow("63-byte name") << QStringList{"--type", "210", "--name", QString(63, 'N'), "--version", "1.0A"}
                                  << 210 << QByteArray(63, 'N') << 0x010Au << 10 << 3;
}

void TestFwgen::singleImage()
{
    QFETCH(QStringList, args);
    QFETCH(int, type);
    QFETCH(QByteArray, name);
    QFETCH(quint32, version);
    QFETCH(int, cid);
    QFETCH(int, mid);
    QTemporaryDir dir;
    // The "sub" folder does not exist yet, so the program has to create it.
    const QString path = dir.filePath("sub/image.bin");
    QCOMPARE(runFwgen(QStringList{"--image", path} + args), 0);
    const QString problem = imageProblem(readAll(path), type, name, version, cid, mid);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestFwgen::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    // A complete, valid set of options, so that rows using it fail only for the one thing they
    // add.
    const QStringList ok{"--type", "210", "--name", "KV390X_MM", "--version", "v1.06"};
    QTest::newRow("no mode") << QStringList{};
    QTest::newRow("two modes") << QStringList{"--shipped", "x", "--image", "OUT"} + ok;
    QTest::newRow("no type") << QStringList{"--image", "OUT", "--name", "N", "--version", "1"};
    QTest::newRow("type 300") << QStringList{"--image", "OUT", "--type", "300", "--name", "N", "--version", "1"};
    QTest::newRow("empty name") << QStringList{"--image", "OUT", "--type", "210", "--name", "", "--version", "1"};
    QTest::newRow("64-byte name") << QStringList{"--image",        "OUT",       "--type", "210", "--name",
                                                 QString(64, 'N'), "--version", "1"};
    QTest::newRow("bad version") << QStringList{"--image", "OUT", "--type", "210", "--name", "N", "--version", "v1.0G"};
    QTest::newRow("cid 256") << QStringList{"--image", "OUT"} + ok + QStringList{"--cid", "256"};
    QTest::newRow("stray argument") << QStringList{"--image", "OUT", "extra"} + ok;
}

void TestFwgen::badArguments()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const QString out = dir.filePath("out.bin");
    // The rows are built before the temporary folder exists, so they carry OUT as a marker. The
    // anchors limit the replacement to arguments that are exactly OUT.
    args.replaceInStrings(QRegularExpression("^OUT$"), out);
    // Exactly 2 is required, which keeps a refusal apart from success (0) and from a crash or
    // timeout (-1). The arguments must be refused before the output file is created.
    QCOMPARE(runFwgen(args), 2);
    QVERIFY(!QFileInfo::exists(out));
}

// Creates a QCoreApplication without a GUI, which applicationDirPath() depends on. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestFwgen)
#include "tst_fwgen.moc"
