// DPI values and stage codes, one table per sensor model: value -> codes -> value over
// the whole range grid (formula and table models, 8-bit and 16-bit forms), the codes of
// the grid edges, the range choice, the range list, and the stage writes that reach the
// simulated mouse.

#include "pages/sensor/DpiCodec.h"

#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QtTest>

#include <cstring>

using hidusb::SimBus;

namespace {

QStringList Items(const QString& text)
{
    // An empty text still splits into one empty item, not into an empty list, so rangeList passes
    // an empty QStringList itself for the missing case.
    return text.split(QLatin1Char(','));
}

// Tables as a model's definitions would list them.
QByteArray Table3955()
{
    // The code is DPI - 1, and the entries stop at 26000. A grid value above that has to be looked
    // up at half its DPI: 52000 becomes 26000, which has code 25999. Halving the 100-DPI steps of
    // the upper range lands on 50-DPI steps, so every such half is listed.
    QByteArray bytes;
    for (int dpi = 50; dpi <= 26000; dpi += 50)
        bytes += "#define SENSOR_3955_DPI_" + QByteArray::number(dpi) + "\t" + QByteArray::number(dpi - 1) + "\n";
    return bytes;
}

// Two series of 8-bit codes: 50-DPI steps, then 100-DPI steps, so most codes appear twice.
QByteArray Table3315()
{
    // Code 127 is listed for 6400 and for 12800, so decoding needs the nibble byte to tell the two
    // apart. The overlap runs the other way too: 6400 has code 127 in the first series and 63 in
    // the second.
    QByteArray bytes;
    for (int step : {50, 100}) {
        for (int code = 0; code < 256; ++code)
            bytes += "#define SENSOR_3315_DPI_" + QByteArray::number((code + 1) * step) + " 0x"
                     + QByteArray::number(code, 16) + "\n";
    }
    return bytes;
}

// The session opens the receiver R4, while the record and the flash that the tests compare belong
// to M1, the mouse paired to it.
const char* const kRoster =
    "[Bus]\nDevices = R4, M1\nPersist = 0\n[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n";
void IgnoreReports(const unsigned char*, int, const unsigned char*, int)
{
}

// Counts over the whole call log, so the result means "since the last clearLog". MouseSession
// clears the log at the end of its constructor, which keeps start-up traffic out of the count.
int Sends()
{
    int sends = 0;
    for (const hidusb::CallLogEntry& entry : SimBus::callLog())
        sends += entry.function == QLatin1String("ProtocolDataUpdate") ? 1 : 0;
    return sends;
}

// Stage 3, the one the write tests use, starts at 0x100 + 3 * 12 = 0x124, and the eight records
// end before 0x160.
constexpr int kStageFlash = 0x100; // the mouse keeps the eight 12-byte stage records here
constexpr int kStageSize = 12;

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name. The codec slots work
// on values alone; the last three tests each build a MouseSession and check the log and the flash
// of the simulated mouse.
class DpiCodecTest : public QObject {
    Q_OBJECT
private slots:
    void wholeGridRoundTrips_data();
    void wholeGridRoundTrips();
    void codes_data();
    void codes();
    void rangeChoice_data();
    void rangeChoice();
    void rangeList_data();
    void rangeList();
    void tableMisses();
    void factoryStagesDecodeToTheDefaults();

    void stageWrites_data();
    void stageWrites();
    void stageOutsideTheRowWritesNothing_data();
    void stageOutsideTheRowWritesNothing();
    void offlineWritesNothing();
};

// Columns shared by the per-model tables.
static void ModelColumns()
{
    // Rows stream their values in column order, so these three come first and a caller adds its
    // own columns after them, before its first row.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<QByteArray>("table");
}

void DpiCodecTest::wholeGridRoundTrips_data()
{
    // A range text is a run of minimum, maximum, step triples with the mode as its last item. An
    // empty table makes the codec compute the codes; the two models that appear both ways must
    // round-trip on either path.
    ModelColumns();
    QTest::newRow("3950 shipped") << "3950"
                                  << "50,30000,50,0x00" << QByteArray();
    QTest::newRow("3395 two ranges") << "3395"
                                     << "100,16000,50,16100,20000,100,0x22" << QByteArray();
    QTest::newRow("3311") << "3311"
                          << "50,12800,50,12900,25600,100,0x22" << QByteArray();
    QTest::newRow("S312 mode 22") << "S312"
                                  << "50,12800,50,12900,25600,100,0x22" << QByteArray();
    QTest::newRow("OM76 mode 33") << "OM76"
                                  << "10,10000,10,10100,30100,100,30200,40000,200,0x33" << QByteArray();
    QTest::newRow("3955 formula") << "3955"
                                  << "50,26000,50,26100,52000,100,0x22" << QByteArray();
    QTest::newRow("3955 table") << "3955"
                                << "50,26000,50,26100,52000,100,0x22" << Table3955();
    QTest::newRow("3315 table") << "3315"
                                << "50,12800,50,12900,25600,100,0x22" << Table3315();
    QTest::newRow("3315 formula") << "3315"
                                  << "50,12800,50,12900,25600,100,0x22" << QByteArray();
}

void DpiCodecTest::wholeGridRoundTrips()
{
    QFETCH(QString, model);
    QFETCH(QString, ranges);
    QFETCH(QByteArray, table);
    const DpiRanges parsed = ParseDpiRanges(Items(ranges));
    const SensorDefinitions definitions = ParseSensorDefinitions(table);
    // A table line the parser rejects would leave a hole in the codes, so it is reported here and
    // not as a puzzling mismatch further down.
    QVERIFY(table.isEmpty() || definitions.Problems.isEmpty());
    // Makes sure that the row takes the path its name promises. Without this, a table that was not
    // recognised for the model could let the row pass through the formula.
    QCOMPARE(ModelHasDpiEntries(definitions.View(), model), !table.isEmpty());
    const QVector<int> grid = DpiGridValues(parsed);
    // An empty or cut-off grid would let the loop below pass without testing much. The shortest
    // list here, the one for 3395, still spans 359 grid points.
    QVERIFY(grid.size() > 100);
    // The code can need more bits than its field in the record has. For 3950, 12850 DPI gives
    // 12850 / 50 - 1 = 256: the 8-bit field keeps 0x00, and bit 8 survives only in the nibble
    // byte, as 0x44.
    const int limit = DpiFormOf(model) == DpiForm::Word ? 0xFFFF : 0xFF;
    for (int dpi : grid) {
        const StageCode c = EncodeDpi(model, dpi, 0, parsed, definitions.View());
        // What the record holds: the code in its field, the nibble byte.
        const int stored = c.Code & limit;
        QVERIFY2(c.Nibbles >= 0 && c.Nibbles <= 0xFF, qPrintable(QString::number(dpi)));
        QCOMPARE(DecodeDpi(stored, c.Nibbles, model, definitions.View()), dpi);
    }
}

void DpiCodecTest::codes_data()
{
    ModelColumns();
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code"); // as stored in the record
    QTest::addColumn<int>("nibbles");
    // Differs from dpi where the encoding loses something: a value off the grid, a value missing
    // from the table, or range bits that were dropped.
    QTest::addColumn<int>("decoded");

    // The code is DPI / 50 - 1, with bits 8 and 9 moved to the nibble byte once for each axis, as
    // 0x44 and 0x88. For 30000 that is 599 = 0x257, stored as 0x57 with 0x88. Off the grid the
    // division rounds down: 1725 gives 33, the code of 1700.
    const QString shipped("50,30000,50,0x00");
    QTest::newRow("3950 lowest") << "3950" << shipped << QByteArray() << 50 << 0x00 << 0x00 << 50;
    QTest::newRow("3950 1700") << "3950" << shipped << QByteArray() << 1700 << 0x21 << 0x00 << 1700;
    QTest::newRow("3950 last 8-bit code") << "3950" << shipped << QByteArray() << 12800 << 0xFF << 0x00 << 12800;
    QTest::newRow("3950 code bit 8") << "3950" << shipped << QByteArray() << 12850 << 0x00 << 0x44 << 12850;
    QTest::newRow("3950 25600") << "3950" << shipped << QByteArray() << 25600 << 0xFF << 0x44 << 25600;
    QTest::newRow("3950 code bit 9") << "3950" << shipped << QByteArray() << 25650 << 0x00 << 0x88 << 25650;
    QTest::newRow("3950 highest") << "3950" << shipped << QByteArray() << 30000 << 0x57 << 0x88 << 30000;
    QTest::newRow("3950 off the grid") << "3950" << shipped << QByteArray() << 1725 << 0x21 << 0x00 << 1700;

    // The second range counts in steps of 100 and marks this with 0x22. So 16000 is 16000 / 50 - 1
    // = 319 = 0x13F, stored as 0x3F with 0x44, while 16100 is 16100 / 100 - 1 = 160 with 0x22.
    const QString r3395("100,16000,50,16100,20000,100,0x22");
    QTest::newRow("3395 800") << "3395" << r3395 << QByteArray() << 800 << 15 << 0x00 << 800;
    QTest::newRow("3395 range 1 top") << "3395" << r3395 << QByteArray() << 16000 << 0x3F << 0x44 << 16000;
    QTest::newRow("3395 range 2 bottom") << "3395" << r3395 << QByteArray() << 16100 << 160 << 0x22 << 16100;
    QTest::newRow("3395 range 2 top") << "3395" << r3395 << QByteArray() << 20000 << 199 << 0x22 << 20000;
    QTest::newRow("3311 800") << "3311" << r3395 << QByteArray() << 800 << 15 << 0x00 << 800;
    QTest::newRow("3311 20000") << "3311" << r3395 << QByteArray() << 20000 << 199 << 0x22 << 20000;

    // These codes are DPI / step without the - 1: 12800 / 50 = 256 leaves 0x00 with 0x44. In the
    // second range 25600 / 100 = 256 needs both bit 8 and the range mark, so 0x44 and 0x11 combine
    // to 0x55.
    const QString r312("50,12800,50,12900,25600,100,0x22");
    QTest::newRow("S312 12800") << "S312" << r312 << QByteArray() << 12800 << 0x00 << 0x44 << 12800;
    QTest::newRow("S312 range 2 writes 0x11") << "S312" << r312 << QByteArray() << 12900 << 129 << 0x11 << 12900;
    QTest::newRow("S312 25600") << "S312" << r312 << QByteArray() << 25600 << 0x00 << 0x55 << 25600;
    // Mode 0x11: the range bits lose their second-range pattern, so the value halves back.
    QTest::newRow("S312 mode 11 range 2")
        << "S312"
        << "50,12800,50,12900,25600,100,0x11" << QByteArray() << 12900 << 129 << 0x00 << 6450;

    // Only the first range subtracts one: 800 / 10 - 1 = 79, but 20000 / 100 = 200 and 40000 / 200
    // = 200. The last two share a code and differ only in the nibble byte, 0x22 against 0x33.
    const QString om76("10,10000,10,10100,30100,100,30200,40000,200,0x33");
    QTest::newRow("OM76 800") << "OM76" << om76 << QByteArray() << 800 << 79 << 0x00 << 800;
    QTest::newRow("OM76 20000") << "OM76" << om76 << QByteArray() << 20000 << 200 << 0x22 << 20000;
    // Range 3 starts at 30200, so 30199 still counts in hundreds: 301, which is 45 plus bit 8. The
    // nibble byte joins 0x44 and 0x22 to 0x66, and the value decodes to 30100.
    QTest::newRow("OM76 below range 3") << "OM76" << om76 << QByteArray() << 30199 << 301 - 256 << 0x66 << 30100;
    QTest::newRow("OM76 range 3 bottom") << "OM76" << om76 << QByteArray() << 30200 << 151 << 0x33 << 30200;
    QTest::newRow("OM76 40000") << "OM76" << om76 << QByteArray() << 40000 << 200 << 0x33 << 40000;

    // The 16-bit form counts single DPI: 800 - 1 = 799. In the second range the DPI is halved
    // first, so 52000 / 2 - 1 = 25999 with 0x22. Formula and table have to agree on both values.
    const QString r3955("50,26000,50,26100,52000,100,0x22");
    QTest::newRow("3955 800") << "3955" << r3955 << QByteArray() << 800 << 799 << 0x00 << 800;
    QTest::newRow("3955 52000") << "3955" << r3955 << QByteArray() << 52000 << 25999 << 0x22 << 52000;
    QTest::newRow("3955 table 800") << "3955" << r3955 << Table3955() << 800 << 799 << 0x00 << 800;
    QTest::newRow("3955 table 52000") << "3955" << r3955 << Table3955() << 52000 << 25999 << 0x22 << 52000;
    // A DPI the table lacks gets the fallback code (DPI / 1 in the 16-bit form) and decodes to 0.
    QTest::newRow("3955 table miss") << "3955" << r3955 << Table3955() << 825 << 825 << 0x00 << 0;

    // Of the two codes listed for 6400 the expected one is 127, from the 50-DPI series. Code 128
    // stands for 6450 and 12900, and the 0x22 written next to it makes it decode to 12900.
    const QString r3315("50,12800,50,12900,25600,100,0x22");
    QTest::newRow("3315 table 6400") << "3315" << r3315 << Table3315() << 6400 << 127 << 0x00 << 6400;
    QTest::newRow("3315 table second entry") << "3315" << r3315 << Table3315() << 12900 << 128 << 0x22 << 12900;
    // Modes 0x11 and 0x33 look half the DPI up; decoding doubles it back.
    QTest::newRow("3315 table mode 11") << "3315"
                                        << "50,12800,50,12900,25600,100,0x11" << Table3315() << 12900 << 128 << 0x11
                                        << 12900;
}

void DpiCodecTest::codes()
{
    QFETCH(QString, model);
    QFETCH(QString, ranges);
    QFETCH(QByteArray, table);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, nibbles);
    QFETCH(int, decoded);
    const SensorDefinitions definitions = ParseSensorDefinitions(table);
    const StageCode c = EncodeDpi(model, dpi, 0, ParseDpiRanges(Items(ranges)), definitions.View());
    const int limit = DpiFormOf(model) == DpiForm::Word ? 0xFFFF : 0xFF;
    QCOMPARE(c.Code & limit, code);
    QCOMPARE(c.Nibbles, nibbles);
    // Decodes the row's expected code and nibbles, not the encoder's result, so each direction is
    // checked against the table by itself.
    QCOMPARE(DecodeDpi(code, nibbles, model, definitions.View()), decoded);
}

void DpiCodecTest::rangeChoice_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("factor");

    // In this mode a range begins at its own minimum, so 2100, in the gap before 2200, stays with
    // the second range. The bits do not rise with the range: second 0x22, third 0x11, fourth 0x33.
    // The second and third share factor 2.
    const QString four("100,1000,50,1100,2000,100,2200,4000,200,4400,8000,400,0x33");
    QTest::newRow("33 below the first") << "3311" << four << 50 << 0x00 << 1;
    QTest::newRow("33 first") << "3311" << four << 1000 << 0x00 << 1;
    QTest::newRow("33 second minimum") << "3311" << four << 1100 << 0x22 << 2;
    QTest::newRow("33 in a gap") << "3311" << four << 2100 << 0x22 << 2;
    QTest::newRow("33 third minimum") << "3311" << four << 2200 << 0x11 << 2;
    QTest::newRow("33 fourth minimum") << "3311" << four << 4400 << 0x33 << 4;
    // A value above the last maximum takes the last range.
    QTest::newRow("33 three ranges") << "3311"
                                     << "100,1000,50,1100,2000,100,2200,4000,200,0x33" << 9000 << 0x11 << 2;
    // With two ranges the split is at the first maximum, not at the second minimum: 1001 already
    // counts as the second range although that one starts at 1100. The mode supplies the bits,
    // 0x22 or 0x11, and the factor is 2 for both.
    QTest::newRow("22 at the first maximum") << "3311"
                                             << "50,1000,50,1100,2000,100,0x22" << 1000 << 0x00 << 1;
    QTest::newRow("22 one more") << "3311"
                                 << "50,1000,50,1100,2000,100,0x22" << 1001 << 0x22 << 2;
    QTest::newRow("11 one more") << "3311"
                                 << "50,1000,50,1100,2000,100,0x11" << 1001 << 0x11 << 2;
    QTest::newRow("single range") << "3950"
                                  << "50,30000,50,0x00" << 30000 << 0x00 << 1;
    // Three items are too few for one triple and a mode, so the list is rejected and the choice
    // falls back to no bits and factor 1.
    QTest::newRow("unreadable list") << "3950"
                                     << "50,30000,0x22" << 30000 << 0x00 << 1;
    // For 3311 the same list puts 4400 in the fourth range, with 0x33 and factor 4. The choice
    // therefore depends on the model and not on the list alone.
    QTest::newRow("OM76 by its own bounds") << "OM76" << four << 4400 << 0x22 << 2;
    QTest::newRow("OM76 first range") << "OM76" << four << 1000 << 0x00 << 1;
}

void DpiCodecTest::rangeChoice()
{
    QFETCH(QString, model);
    QFETCH(QString, ranges);
    QFETCH(int, dpi);
    QFETCH(int, bits);
    QFETCH(int, factor);
    const RangeChoice choice = SelectDpiRange(model, dpi, ParseDpiRanges(Items(ranges)));
    QCOMPARE(choice.Bits, bits);
    QCOMPARE(choice.Factor, factor);
}

void DpiCodecTest::rangeList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("lastStep");

    QTest::newRow("shipped") << "50,30000,50,0x00" << 0 << 1 << "50"
                             << "30000"
                             << "50";
    // The minimum text comes from the first triple and the maximum text from the last, hence "1"
    // and "11". The last step is the item just before the mode.
    QTest::newRow("four ranges") << "1,2,3,4,5,6,7,8,9,10,11,12,0x33" << 0x33 << 4 << "1"
                                 << "11"
                                 << "12";
    // The mode is read as hexadecimal with or without its prefix: "22" means 0x22, not decimal 22.
    QTest::newRow("mode without prefix") << "50,1000,50,1100,2000,100,22" << 0x22 << 2 << "50"
                                         << "2000"
                                         << "100";
    QTest::newRow("too short") << "50,30000,0x22" << 0 << 0 << ""
                               << ""
                               << "";
    // Five triples are one more than the longest list accepted here. The whole list is dropped,
    // its mode included, and not cut down to four ranges.
    QTest::newRow("too long") << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0x33" << 0 << 0 << ""
                              << ""
                              << "";
    QTest::newRow("missing") << "" << 0 << 0 << ""
                             << ""
                             << "";
}

void DpiCodecTest::rangeList()
{
    QFETCH(QString, list);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(QString, lastStep);
    const DpiRanges ranges = ParseDpiRanges(list.isEmpty() ? QStringList() : Items(list));
    QCOMPARE(ranges.Mode, mode);
    QCOMPARE(ranges.Count, count);
    QCOMPARE(ranges.Min.size(), count);
    QCOMPARE(ranges.Max.size(), count);
    QCOMPARE(ranges.MinText, minText);
    QCOMPARE(ranges.MaxText, maxText);
    // Step k is at index 3 * k + 2, so the last one is at 3 * count - 1. The condition guards a
    // count of 0, where the index would be -1 and turn into a huge size_t.
    QCOMPARE(count ? ranges.Text[static_cast<size_t>(3 * count - 1)] : QString(), lastStep);
}

void DpiCodecTest::tableMisses()
{
    // A table model whose code is not listed decodes to 0; the packed fallback code
    // depends on the stage's current range bits.
    const SensorDefinitions definitions = ParseSensorDefinitions("#define SENSOR_3311_DPI_800\t15\n");
    const DpiRanges ranges = ParseDpiRanges(Items("50,12800,50,12900,25600,100,0x22"));
    QCOMPARE(DecodeDpi(99, 0x00, QStringLiteral("3311"), definitions.View()), 0);
    QCOMPARE(DecodeDpi(99, 0x11, QStringLiteral("3311"), definitions.View()), 0);
    // 900 DPI lies in the first range of the list, yet the fallback follows the nibbles passed in:
    // 900 / 50 = 18 without range bits, 900 / 100 = 9 with 0x22. The listed 800 keeps its code 15
    // even with 0x22.
    QCOMPARE(EncodeDpi(QStringLiteral("3311"), 900, 0x00, ranges, definitions.View()).Code, 18);
    QCOMPARE(EncodeDpi(QStringLiteral("3311"), 900, 0x22, ranges, definitions.View()).Code, 9);
    QCOMPARE(EncodeDpi(QStringLiteral("3311"), 800, 0x22, ranges, definitions.View()).Code, 15);
}

void DpiCodecTest::factoryStagesDecodeToTheDefaults()
{
    const FlashDataMap factory = SimBus::mouseRecord(QStringLiteral("M1"));
    const QVector<int> expected{900, 1700, 3300, 6500, 9700, 12900, 16100, 20100};
    // Without definitions both decoders use their formulas. Stage 3, for example, holds code 64
    // with nibbles 0x11, which gives (64 + 1) * 100 = 6500 in the 8-bit form and (64 + 1) * 2 =
    // 130 in the 16-bit form.
    const SensorDefinitions none;
    for (int stage = 0; stage < 8; ++stage) {
        const DpiStageEntry& e = factory.DpiStages[stage];
        QCOMPARE(DecodeDpi(e.XCode, e.HighNibbles, QStringLiteral("3950"), none.View()), expected[stage]);
        QCOMPARE(DecodeDpi(e.XCode16, e.HighNibbles16, QStringLiteral("3955"), none.View()), (e.XCode16 + 1) * 2);
    }
}

// The stage writes against the simulated mouse: the encoded codes in the mouse's flash,
// one image sent per write.
class MouseSession {
public:
    MouseSession()
        : env(kvtest::TestEnvironment::ForSession())
    {
        env.ResetBus(QString::fromLatin1(kRoster));
        path = SimBus::path(QStringLiteral("R4"));
        // The global keeps a bare pointer into path's buffer, so path must stay alive and
        // unmodified for as long as the session lasts.
        g_devicePath = path.constData();
        // The result is stored because QVERIFY only returns from the function it stands in; in a
        // constructor it would not stop the test. Each test checks started first.
        started = UsbServerC_Start(g_devicePath, g_devicePath, &IgnoreReports);
        // The program's image starts out equal to the mouse's record, so a later difference comes
        // from the write under test.
        kvtest::TakeInImage(SimBus::mouseRecord(QStringLiteral("M1")));
        SimBus::clearLog();
    }
    // The body runs before the members are destroyed, so the global lets go of path's buffer
    // before that buffer is freed.
    ~MouseSession() { g_devicePath = ""; }
    QByteArray StageBytes(int stage) const
    {
        return SimBus::mouseFlash(QStringLiteral("M1")).mid(kStageFlash + kStageSize * stage, kStageSize);
    }
    kvtest::TestEnvironment env;
    QByteArray path;
    bool started = false;
};

void DpiCodecTest::stageWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("yAxis");
    QTest::addColumn<bool>("xOnly");
    QTest::addColumn<int>("dpi");
    // The twelve bytes are X code, Y code, nibbles, three of colour, the X and Y words with the
    // low byte first, the nibbles of the words, and a final zero.
    QTest::addColumn<QByteArray>("bytes"); // stage 3's record on the mouse afterwards

    // Factory stage 3: codes 64, nibbles 0x11, colour 255,255,0.
    const QByteArray colour("\xFF\xFF\x00", 3);
    // The explicit length keeps the zero byte, at which a plain C string would end. The single
    // zeros below are appended as characters for the same reason.
    const QByteArray word64("\x40\x00", 2);
    // 12300 / 50 - 1 = 245 = 0xF5 on both axes, and the old range nibbles 0x11 are cleared. The
    // 16-bit fields keep their factory values.
    QTest::newRow("both axes") << "3950" << false << false << 12300
                               << QByteArray("\xF5\xF5\x00", 3) + colour + word64 + word64 + "\x11" + '\0';
    QTest::newRow("both axes, code bit 8") << "3950" << false << false << 20000
                                           << QByteArray("\x8F\x8F\x44", 3) + colour + word64 + word64 + "\x11" + '\0';
    // The low nibble belongs to X and the high one to Y. Writing X alone turns 0x11 into 0x10;
    // writing Y alone with 20000, code 399 = 0x18F, turns it into 0x41.
    QTest::newRow("X only keeps Y") << "3950" << false << true << 12300
                                    << QByteArray("\xF5\x40\x10", 3) + colour + word64 + word64 + "\x11" + '\0';
    QTest::newRow("Y keeps X") << "3950" << true << false << 20000
                               << QByteArray("\x40\x8F\x41", 3) + colour + word64 + word64 + "\x11" + '\0';
    // 800 - 1 = 799 = 0x031F, stored as 1F 03. The 16-bit form leaves the three 8-bit bytes alone,
    // and a Y write changes only the high nibble of the second nibble byte, giving 0x01.
    QTest::newRow("16-bit form") << "3955" << false << false << 800
                                 << QByteArray("\x40\x40\x11", 3) + colour + QByteArray("\x1F\x03\x1F\x03", 4) + '\0'
                                        + '\0';
    QTest::newRow("16-bit form, Y") << "3955" << true << false << 800
                                    << QByteArray("\x40\x40\x11", 3) + colour + word64 + QByteArray("\x1F\x03", 2)
                                           + "\x01" + '\0';
}

void DpiCodecTest::stageWrites()
{
    QFETCH(QString, model);
    QFETCH(bool, yAxis);
    QFETCH(bool, xOnly);
    QFETCH(int, dpi);
    QFETCH(QByteArray, bytes);
    MouseSession mouse;
    QVERIFY(mouse.started);
    g_sensorModel = model;
    mouse.env.UseConfig(QString());
    // Comes after the model and the configuration are set and before the write, which encodes with
    // the loaded ranges.
    LoadDpiRanges();
    if (yAxis)
        SetStageDpiY(3, dpi, true);
    else
        SetStageDpi(3, dpi, xOnly);
    QCOMPARE(Sends(), 1);
    QCOMPARE(mouse.StageBytes(3).toHex(' '), bytes.toHex(' '));
    const FlashDataMap image = FlashDataSnapshot();
    // The neighbours on both sides must still match the program's image, which would show a write
    // that is too long or starts at the wrong record. The cast relies on a stage entry having the
    // same twelve-byte layout as the flash.
    for (int other : {2, 4})
        QCOMPARE(mouse.StageBytes(other),
                 QByteArray(reinterpret_cast<const char*>(&image.DpiStages[other]), kStageSize));
}

void DpiCodecTest::stageOutsideTheRowWritesNothing_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("none") << -1;
    // Valid stages are 0 to 7. Index 8 is the nearest miss, and its record would begin at 0x160,
    // right behind the row.
    QTest::newRow("past the last") << 8;
    QTest::newRow("far") << 255;
    QTest::newRow("negative") << -100000;
}

void DpiCodecTest::stageOutsideTheRowWritesNothing()
{
    QFETCH(int, stage);
    MouseSession mouse;
    QVERIFY(mouse.started);
    g_sensorModel = QStringLiteral("3950");
    // Taking the whole flash, not one record, also catches a write that lands far from the stages.
    const QByteArray before = SimBus::mouseFlash(QStringLiteral("M1"));
    SetStageDpi(stage, 800, false);
    SetStageDpiY(stage, 800, false);
    QCOMPARE(Sends(), 0);
    QCOMPARE(SimBus::mouseFlash(QStringLiteral("M1")), before);
}

void DpiCodecTest::offlineWritesNothing()
{
    MouseSession mouse;
    QVERIFY(mouse.started);
    g_sensorModel = QStringLiteral("3950");
    int notices = 0;
    QObject receiver;
    // The receiver is declared after notices and so destroyed first. That ends the connection
    // before the counter captured by reference goes away.
    PostMsg::Connect(&PostMsg::SigMouseOffLineo, &receiver, [&](int) { ++notices; });
    SimBus::setPowered(QStringLiteral("M1"), false);
    const QByteArray before = SimBus::mouseFlash(QStringLiteral("M1"));
    // Taken after the power is cut, so the comparison covers the write attempt alone. The image
    // must not move ahead of a mouse that never got the change.
    const FlashDataMap image = FlashDataSnapshot();
    SetStageDpi(2, 12300, false);
    QCOMPARE(Sends(), 0);
    QCOMPARE(notices, 1);
    QCOMPARE(SimBus::mouseFlash(QStringLiteral("M1")), before);
    const FlashDataMap after = FlashDataSnapshot();
    QVERIFY(std::memcmp(&image, &after, sizeof image) == 0);
}

QTEST_GUILESS_MAIN(DpiCodecTest)
#include "tst_sensor_dpicodec.moc"
