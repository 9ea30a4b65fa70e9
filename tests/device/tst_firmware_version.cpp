// Firmware version texts and how two versions compare: by the value of every digit,
// the hexadecimal minor included.

#include "device/FirmwareVersion.h"

#include <QtTest>

// Checks that firmware versions survive the way from number to text and back, which texts are
// refused, and when two texts mean the same version. The rows come from the _data slots, and the
// test of the same name runs once per row. The value holds the minor in its low byte and the major
// above it.
class FirmwareVersionTest : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void parse_data();
    void parse();
    void same_data();
    void same();
};

void FirmwareVersionTest::text_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    // The image header stores the value low byte first, so 0A 01 00 00 reads as 0x010A: major 1,
    // minor 0A.
    QTest::newRow("header 0A 01 00 00") << quint32(0x010A) << "v1.0A";
    QTest::newRow("header 05 02 00 00") << quint32(0x0205) << "v2.05";
    QTest::newRow("zero") << quint32(0) << "v0.00";
    // 0xC1 is 193: the major is printed in decimal even though the minor is hex.
    QTest::newRow("large major") << quint32(0x0C1FF) << "v193.FF";
}

void FirmwareVersionTest::text()
{
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QCOMPARE(FirmwareVersionText(value), text);
    QCOMPARE(ParseFirmwareVersion(text), std::optional<quint32>(value));
}

void FirmwareVersionTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<quint32>("value");
    QTest::newRow("without v") << "1.06" << true << quint32(0x0106);
    QTest::newRow("lower-case hex") << "v1.0b" << true << quint32(0x010B);
    QTest::newRow("one minor digit") << "v1.6" << true << quint32(0x0106);
    QTest::newRow("capital V") << "V2.00" << true << quint32(0x0200);
    QTest::newRow("empty") << "" << false << quint32(0);
    QTest::newRow("no dot") << "v106" << false << quint32(0);
    QTest::newRow("no major") << "v.06" << false << quint32(0);
    QTest::newRow("no minor") << "v1." << false << quint32(0);
    QTest::newRow("hex in the major") << "vA.06" << false << quint32(0);
    // Hex 100 does not fit the low byte; added to major 1 it would come out as 0x0200, the value
    // of v2.00.
    QTest::newRow("minor above FF") << "v1.100" << false << quint32(0);
    QTest::newRow("second dot") << "v1.0.6" << false << quint32(0);
    QTest::newRow("sign") << "v-1.06" << false << quint32(0);
}

void FirmwareVersionTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(quint32, value);
    const std::optional<quint32> parsed = ParseFirmwareVersion(text);
    QCOMPARE(parsed.has_value(), reads);
    // The rows that fail to parse have no value to read; dereferencing the empty optional would be
    // undefined.
    if (reads)
        QCOMPARE(*parsed, value);
}

void FirmwareVersionTest::same_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal texts") << "1.05"
                                 << "1.05" << true;
    QTest::newRow("hex minors differ") << "1.0A"
                                       << "1.0B" << false;
    // 0A is 10 and hex 10 is 16; a decimal reading of the second minor would make them equal.
    QTest::newRow("hex against decimal") << "1.0A"
                                         << "1.10" << false;
    QTest::newRow("major differs") << "1.0B"
                                   << "2.0B" << false;
    QTest::newRow("same value, other spelling") << "1.6"
                                                << "v1.06" << true;
    QTest::newRow("case of the hex digit") << "1.0a"
                                           << "1.0A" << true;
    // Both parse to nothing, so the texts themselves have to decide; comparing two empty optionals
    // would report equality.
    QTest::newRow("unreadable texts differ") << "beta"
                                             << "gamma" << false;
    QTest::newRow("unreadable texts alike") << "beta"
                                            << "beta" << true;
    QTest::newRow("unreadable against a version") << "beta"
                                                  << "1.05" << false;
}

void FirmwareVersionTest::same()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(SameFirmwareVersion(a, b), same);
    QCOMPARE(SameFirmwareVersion(b, a), same);
}

QTEST_MAIN(FirmwareVersionTest)
#include "tst_firmware_version.moc"
