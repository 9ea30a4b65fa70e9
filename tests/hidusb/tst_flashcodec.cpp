// The flash codec of the simulated mouse: layout, round trip, macro store, factory image.
#include "FlashCodec.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

using namespace hidusb;

namespace {

// The three overloads view a record or a flash image as unsigned bytes without copying, so a
// pointer is good only while its object lives and, for a QByteArray, is not modified.
unsigned char* bytes(FlashDataMap& r)
{
    return reinterpret_cast<unsigned char*>(&r);
}
const unsigned char* bytes(const FlashDataMap& r)
{
    return reinterpret_cast<const unsigned char*>(&r);
}
const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// A span of bytes by offset and length, used for offsets into the record as well as into the
// flash.
struct Run {
    int at;
    int length;
};
// Record bytes that have no place in the flash.
constexpr Run kReservedRecord[] = {{0x03, 1}, {0x11, 25}, {0x2D, 7}, {0xD5, 3}};

// Only a pointer reaches decodeFlash, so flash must be a whole image. The 0xEE fill makes a byte
// the decoder skips show up as a difference, where a zeroed record could hide it.
FlashDataMap decoded(const QByteArray& flash)
{
    FlashDataMap r;
    std::memset(&r, 0xEE, sizeof r); // the decoder must set every byte
    decodeFlash(bytes(flash), &r);
    return r;
}

// Offset of the first differing byte, or -1.
int firstDifference(const FlashDataMap& a, const FlashDataMap& b)
{
    // Compares raw bytes, reserved ones included, so the offset it returns can be looked up in the
    // recordAt column of fixedPlaces_data.
    for (int i = 0; i < int(sizeof(FlashDataMap)); ++i)
        if (bytes(a)[i] != bytes(b)[i])
            return i;
    return -1;
}

// A macro because QVERIFY2 returns from the function it stands in: a failure ends the test itself
// and is reported at the caller's line. Use it only in functions returning void.
#define COMPARE_RECORDS(actual, expected)                                                        \
    do {                                                                                         \
        const int at_ = firstDifference(actual, expected);                                       \
        QVERIFY2(at_ < 0, qPrintable(QStringLiteral("records differ at 0x%1").arg(at_, 0, 16))); \
    } while (0)

// A record within the store's limits, every other byte random.
FlashDataMap randomRecord(QRandomGenerator& rng, bool fillStore)
{
    FlashDataMap r;
    for (int i = 0; i < int(sizeof r); ++i)
        bytes(r)[i] = static_cast<unsigned char>(rng.generate());
    // Events left in the pool that all keys share. With fillStore each key wants 70, so keys 0 to
    // 11 take 840 of the 882, key 12 gets the last 42 and the later keys get none.
    int budget = kMaxStoredEvents;
    for (MacroBlock& block : r.MacroBlocks) {
        const int wanted = fillStore ? kMaxEventsPerKey : int(rng.bounded(kMaxEventsPerKey + 1));
        block.EventCount = static_cast<std::uint8_t>(std::min(wanted, budget));
        budget -= block.EventCount;
        for (int i = 0; i < block.EventCount; ++i) {
            // Used events must hold only what the flash can store, or the round trip would differ:
            // an action bit, a kind of seven bits and a delay of 24 bits. Code keeps its random
            // value because all 16 bits are stored.
            block.Events[i].Action = rng.bounded(2);
            block.Events[i].Kind = rng.bounded(128);
            block.Events[i].DelayMs = rng.generate() & kMaxDelayMs;
        }
    }
    return r;
}

// What a round trip must give: reserved bytes and unused event slots read 0.
FlashDataMap expectedBack(const FlashDataMap& in)
{
    FlashDataMap r = in;
    for (const Run& run : kReservedRecord)
        std::memset(bytes(r) + run.at, 0, run.length);
    // EventCount must not exceed kMaxEventsPerKey, or the length would wrap to a huge size;
    // randomRecord keeps to that. At exactly 70 the length is 0 and nothing is cleared.
    for (MacroBlock& block : r.MacroBlocks)
        std::memset(&block.Events[block.EventCount], 0, sizeof(KeyEvent) * (kMaxEventsPerKey - block.EventCount));
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share no members, so their order does not matter.
class TestFlashCodec : public QObject {
    Q_OBJECT
private slots:
    void fixedPlaces_data();
    void fixedPlaces();
    void reservedFlashIsZero();
    void roundTripRandomRecords();
    void macroEventBytes();
    void macroStoreLimits_data();
    void macroStoreLimits();
    void damagedCountsStayInPool();
    void factoryRecordValues();
    void factoryFlashBytes();
};

void TestFlashCodec::fixedPlaces_data()
{
    QTest::addColumn<int>("recordAt");
    QTest::addColumn<int>("flashAt");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("complement");
    struct Row {
        const char* name;
        int recordAt, flashAt, length;
        bool complement;
    };
    // Offsets are literal, so a field moved in the record or in the codec fails its row. These
    // rows, kReservedRecord and the macro blocks (0x418 to 0x2917) together cover the whole
    // record; a new field needs a row here and must leave the reserved runs.
    const Row rows[] = {
        {"ReportRate", 0x00, 0x000, 1, false},          {"DpiStageCount", 0x01, 0x001, 1, false},
        {"CurrentDpiStage", 0x02, 0x004, 1, false},     {"FastClickTriggers", 0x04, 0x005, 1, false},
        {"MotionSync", 0x07, 0x006, 1, false},          {"SleepTime", 0x08, 0x007, 1, false},
        {"SleepTimeB", 0x0D, 0x008, 1, false},          {"StraightLine", 0x09, 0x009, 1, false},
        {"LiftOffDistance", 0x05, 0x00A, 1, true},      {"RippleControl", 0x0A, 0x00C, 1, false},
        {"MovingOffLight", 0x0B, 0x00D, 1, false},      {"PerformanceMode", 0x0C, 0x00E, 1, false},
        {"SensorMode", 0x0E, 0x00F, 1, false},          {"Angle", 0x0F, 0x010, 1, false},
        {"AngleEnable", 0x10, 0x011, 1, false},         {"WheelDebounce", 0x2B, 0x012, 1, false},
        {"ReleaseDebounce", 0x2C, 0x013, 1, false},     {"TouchKeys", 0x34, 0x014, 6, false},
        {"CurveEnable", 0x2918, 0x01A, 1, false},       {"CurveType", 0x2919, 0x01B, 1, false},
        {"CurvePoints", 0x291A, 0x01C, 20, false},      {"VirtualPointEnable", 0x292E, 0x030, 1, false},
        {"VirtualPointValue", 0x292F, 0x031, 1, false}, {"DPI light block", 0x9A, 0x04C, 4, false},
        {"KeyAssignments", 0xA5, 0x054, 48, false},     {"mouse light block", 0x9E, 0x0A0, 7, false},
        {"KeyDebounce", 0x06, 0x0A9, 1, true},          {"Fps20K", 0x2A, 0x0E1, 1, true},
        {"DpiStages", 0x3A, 0x100, 96, false},          {"KeySequences", 0xD8, 0x160, 832, false},
    };
    for (const Row& r : rows)
        QTest::newRow(r.name) << r.recordAt << r.flashAt << r.length << r.complement;
}

// Each field lands at its own place (and only there), and comes back from it.
void TestFlashCodec::fixedPlaces()
{
    QFETCH(int, recordAt);
    QFETCH(int, flashAt);
    QFETCH(int, length);
    QFETCH(bool, complement);

    // A blank record does not encode to all zeros: the complement bytes of zero fields are 0xFF.
    // The expectation therefore starts from the real encoding and changes only the bytes under
    // test.
    const QByteArray baseline = encodeFlash(FlashDataMap{}).flash;
    FlashDataMap rec{};
    QByteArray expected = baseline;
    for (int i = 0; i < length; ++i) {
        // Gives 1, 38, 75 and so on, never 0, so a byte that was not written is noticed. 37 and
        // 255 share no factor, so values repeat only after 255 bytes and a small shift within a
        // long field shows.
        const auto v = static_cast<unsigned char>(1 + (i * 37) % 255);
        bytes(rec)[recordAt + i] = v;
        expected[flashAt + i] = static_cast<char>(v);
    }
    // Rows with a complement are one byte long and hold 1, so the byte after it must be 0xFE.
    if (complement)
        expected[flashAt + 1] = static_cast<char>(~bytes(rec)[recordAt]);

    const EncodeResult enc = encodeFlash(rec);
    QVERIFY(enc.complete());
    QCOMPARE(enc.flash.size(), kFlashSize);
    QCOMPARE(enc.flash.toHex(), expected.toHex());

    // The parser reads the field and ignores the complement byte.
    if (complement)
        expected[flashAt + 1] = 0x00;
    // The rest of rec is still 0, so this also fails if the decoder puts the value into a second
    // field.
    COMPARE_RECORDS(decoded(expected), rec);
}

void TestFlashCodec::reservedFlashIsZero()
{
    // With every record byte at 0xFF, a reserved record byte that leaked into the flash would be
    // seen. The event counts of 255 overfill the macro store, which is why complete() is not asked
    // here.
    FlashDataMap rec;
    std::memset(&rec, 0xFF, sizeof rec);
    const QByteArray flash = encodeFlash(rec).flash;
    QCOMPARE(flash.size(), kFlashSize);
    // These are the gaps between the fields of fixedPlaces_data below 0x100. KeyAssignments, for
    // instance, ends at 0x054 + 48 = 0x084, and 28 reserved bytes lead up to the mouse light block
    // at 0x0A0.
    const Run reservedFlash[] = {{0x002, 2}, {0x032, 26}, {0x050, 4}, {0x084, 28},
                                 {0x0A7, 2}, {0x0AB, 54}, {0x0E3, 29}};
    for (const Run& run : reservedFlash)
        QCOMPARE(flash.mid(run.at, run.length), QByteArray(run.length, '\0'));
    QCOMPARE(quint8(flash[0x0B]), quint8(0x00)); // ~0xFF
}

void TestFlashCodec::roundTripRandomRecords()
{
    // The fixed seed yields the same 400 records on each run, so a record number in a failure
    // message can be reproduced.
    QRandomGenerator rng(20240611);
    for (int n = 0; n < 400; ++n) {
        const FlashDataMap in = randomRecord(rng, n % 8 == 0);
        const EncodeResult enc = encodeFlash(in);
        QVERIFY2(enc.complete(), qPrintable(QStringLiteral("record %1").arg(n)));
        QCOMPARE(enc.flash.size(), kFlashSize);
        const int at = firstDifference(decoded(enc.flash), expectedBack(in));
        QVERIFY2(at < 0, qPrintable(QStringLiteral("record %1 differs at 0x%2").arg(n).arg(at, 0, 16)));
        // Encoding the decoded record again must give the identical image, although its reserved
        // bytes and unused slots are now 0 instead of random.
        QCOMPARE(encodeFlash(decoded(enc.flash)).flash, enc.flash);
    }
}

void TestFlashCodec::macroEventBytes()
{
    FlashDataMap rec{};
    MacroBlock& k0 = rec.MacroBlocks[0];
    k0.EventCount = 2;
    // KeyEvent lists action, kind, code and delay. In the flash this one becomes 84 02 01 0a 00
    // 00: the action is the top bit over kind 4, then code and delay follow with the low byte
    // first.
    k0.Events[0] = KeyEvent{1, 4, 0x0102, 10};
    k0.Events[1] = KeyEvent{7, 0x85, 0xBEEF, 0x12345678}; // action stored as 1, kind masked, delay capped
    k0.Events[2] = KeyEvent{1, 1, 0x55, 0x55};            // beyond the count: not stored
    MacroBlock& k1 = rec.MacroBlocks[1];
    k1.NameLength = 3;
    std::memcpy(k1.Name, "abc", 3);
    // Lies beyond NameLength on purpose: all 30 name bytes are stored, whatever the length says.
    k1.Name[29] = 'z';
    MacroBlock& k2 = rec.MacroBlocks[2];
    k2.EventCount = 3;
    k2.Events[0] = KeyEvent{0, 0x7F, 0, kMaxDelayMs};
    k2.Events[1] = KeyEvent{1, 2, 0x00E9, 0xABCDEF};
    k2.Events[2] = KeyEvent{0, 0x81, 1, kMaxDelayMs + 1}; // kind masked without touching the action bit

    const QByteArray flash = encodeFlash(rec).flash;
    // A macro head is 32 bytes, or 64 hex digits: the name length, 30 name bytes and the event
    // count in the last byte.
    const auto head = [&](int key) {
        return flash.mid(flashaddr::MacroHeads + kMacroHeadSize * key, kMacroHeadSize).toHex();
    };
    QCOMPARE(head(0), QByteArray(64 - 2, '0') + "02");
    QCOMPARE(head(1), QByteArray("03616263") + QByteArray(26 * 2, '0') + "7a00");
    QCOMPARE(head(2), QByteArray(64 - 2, '0') + "03");
    // The pool has no gaps and no key marks. Key 1 has no events, so the third stored event
    // already belongs to key 2; the decoder can tell them apart only by adding up the counts in
    // the heads.
    QCOMPARE(flash.mid(flashaddr::MacroPool, 5 * kStoredEventSize).toHex(' '),
             QByteArray("84 02 01 0a 00 00 85 ef be ff ff ff 7f 00 00 ff ff ff 82 e9 00 ef cd ab 01 01 00 ff ff ff"));
    // Five events of six bytes take 30 bytes; the rest of the pool must be 0, so the third event
    // of key 0 has left no trace.
    QCOMPARE(flash.mid(flashaddr::MacroPool + 5 * kStoredEventSize),
             QByteArray(kFlashSize - flashaddr::MacroPool - 30, '\0'));

    // Reading back gives the stored values, not the originals: action 7 returns as 1, kind 0x85 as
    // 5, and both oversized delays as the maximum.
    const FlashDataMap back = decoded(flash);
    const KeyEvent e = back.MacroBlocks[0].Events[1];
    QCOMPARE(int(e.Action), 1);
    QCOMPARE(int(e.Kind), 5);
    QCOMPARE(int(e.Code), 0xBEEF);
    QCOMPARE(quint32(e.DelayMs), kMaxDelayMs);
    QCOMPARE(quint32(back.MacroBlocks[2].Events[2].DelayMs), kMaxDelayMs);
    QCOMPARE(int(back.MacroBlocks[2].Events[2].Action), 0);
    QCOMPARE(int(back.MacroBlocks[2].Events[2].Kind), 1);
    QCOMPARE(int(back.MacroBlocks[2].Events[1].Code), 0xE9);
    const KeyEvent zero{};
    QVERIFY(std::memcmp(&back.MacroBlocks[0].Events[2], &zero, sizeof zero) == 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(back.MacroBlocks[1].Name), 30),
             QByteArray(reinterpret_cast<const char*>(k1.Name), 30));
}

// stored is what each key keeps, overflowKey the first key to lose events to the full pool, or -1,
// and dropped the number of events lost that way.
void TestFlashCodec::macroStoreLimits_data()
{
    QTest::addColumn<QVector<int>>("counts");
    QTest::addColumn<QVector<int>>("stored");
    QTest::addColumn<int>("overflowKey");
    QTest::addColumn<int>("dropped");
    const QVector<int> twelveFull(12, 70);
    const QVector<int> exact = twelveFull + QVector<int>{42, 0, 0, 0};
    QTest::newRow("empty") << QVector<int>(16, 0) << QVector<int>(16, 0) << -1 << 0;
    QTest::newRow("exactly 882") << exact << exact << -1 << 0;
    // Cutting a count to the 70 slots a key has is not an overflow: nothing is reported as
    // dropped.
    QTest::newRow("count above 70") << QVector<int>{0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}
                                    << QVector<int>{0, 0, 0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70} << -1 << 0;
    // Sixteen full keys want 1120 events against 882 places. Key 12 loses 28 and keys 13 to 15
    // lose 70 each, 238 in all.
    QTest::newRow("all keys full") << QVector<int>(16, 70) << exact << 12 << 28 + 3 * 70;
    QTest::newRow("cut in key 12, later keys none")
        << twelveFull + QVector<int>{50, 5, 0, 1} << exact << 12 << 8 + 5 + 1;
    // Key 12 fills the pool exactly and key 13 wants nothing, so the overflow is reported only at
    // key 14.
    QTest::newRow("full, then one more") << twelveFull + QVector<int>{42, 0, 1, 0} << exact << 14 << 1;
}

void TestFlashCodec::macroStoreLimits()
{
    QFETCH(QVector<int>, counts);
    QFETCH(QVector<int>, stored);
    QFETCH(int, overflowKey);
    QFETCH(int, dropped);

    // Starts from the factory record so that the fields outside the macros are not all 0 and the
    // last comparison can notice a lost one.
    FlashDataMap rec = factoryRecord();
    for (int k = 0; k < 16; ++k) {
        MacroBlock& block = rec.MacroBlocks[k];
        block.NameLength = 2;
        block.Name[0] = 'M';
        block.Name[1] = static_cast<std::uint8_t>('a' + k);
        block.EventCount = static_cast<std::uint8_t>(counts[k]);
        // Fills all 70 slots, also those past the count, so that the check for zeros below means
        // something. Codes are k * 100 + i with i below 100, so no two events share one: event 41
        // of key 12 has code 1241.
        for (int i = 0; i < kMaxEventsPerKey; ++i)
            block.Events[i] = KeyEvent{std::uint8_t(i & 1), std::uint8_t(k), std::uint16_t(k * 100 + i),
                                       std::uint32_t(i + 1)};
    }

    const EncodeResult enc = encodeFlash(rec);
    QCOMPARE(enc.overflowKey, overflowKey);
    QCOMPARE(enc.droppedEvents, dropped);
    QCOMPARE(enc.complete(), overflowKey < 0);
    QCOMPARE(enc.flash.size(), kFlashSize);

    const FlashDataMap back = decoded(enc.flash);
    for (int k = 0; k < 16; ++k) {
        const MacroBlock& in = rec.MacroBlocks[k];
        const MacroBlock& out = back.MacroBlocks[k];
        QCOMPARE(int(out.EventCount), stored[k]);
        // The head must hold the count actually stored, not the one asked for, since the decoder
        // finds the next key's events from it.
        QCOMPARE(int(quint8(enc.flash[flashaddr::MacroHeads + kMacroHeadSize * k + 31])), stored[k]);
        QCOMPARE(int(out.NameLength), 2);
        QVERIFY(std::memcmp(out.Name, in.Name, sizeof in.Name) == 0);
        QVERIFY(std::memcmp(out.Events, in.Events, sizeof(KeyEvent) * stored[k]) == 0);
        // Slots past the stored count must read 0; for a key with 70 stored events this is an
        // empty array and passes trivially.
        const QByteArray rest(reinterpret_cast<const char*>(&out.Events[stored[k]]),
                              int(sizeof(KeyEvent)) * (kMaxEventsPerKey - stored[k]));
        QCOMPARE(rest, QByteArray(rest.size(), '\0'));
    }
    // Nothing else of the image is lost.
    std::memset(&rec.MacroBlocks, 0, sizeof rec.MacroBlocks);
    // Macro blocks are cleared on both sides because a cut block rightly differs from its input
    // and was already checked above.
    FlashDataMap backRest = back;
    std::memset(&backRest.MacroBlocks, 0, sizeof backRest.MacroBlocks);
    COMPARE_RECORDS(backRest, rec);
}

// A damaged flash cannot make the parser read past the pool or fill more than 70 slots.
void TestFlashCodec::damagedCountsStayInPool()
{
    QByteArray flash = factoryFlash();
    for (int k = 0; k < 16; ++k)
        flash[flashaddr::MacroHeads + kMacroHeadSize * k + 31] = char(0xFF);
    // The pool ends the flash, so this is the high byte of the delay of its last event, number
    // 881, counting from 0.
    flash[kFlashSize - 1] = 0x7F; // last event byte of the pool
    const FlashDataMap back = decoded(flash);
    int total = 0;
    for (int k = 0; k < 16; ++k) {
        // A count of 255 is read as 70 until the pool runs out: twelve keys use 840 events, key 12
        // gets the remaining 42 and the others 0.
        QCOMPARE(int(back.MacroBlocks[k].EventCount), k < 12 ? 70 : k == 12 ? 42 : 0);
        total += back.MacroBlocks[k].EventCount;
    }
    QCOMPARE(total, kMaxStoredEvents);
    // Event 881 is 12 * 70 + 41, hence slot 41 of key 12; the 0x7F in its highest delay byte reads
    // as 0x7F0000.
    QCOMPARE(quint32(back.MacroBlocks[12].Events[41].DelayMs), quint32(0x7F0000));
}

void TestFlashCodec::factoryRecordValues()
{
    // Not const: the listed fields are checked first and then cleared, so that one comparison with
    // a blank record covers all the others.
    FlashDataMap r = factoryRecord();
    QCOMPARE(int(r.ReportRate), 1);
    QCOMPARE(int(r.DpiStageCount), 4);
    QCOMPARE(int(r.CurrentDpiStage), 1);
    QCOMPARE(int(r.LiftOffDistance), 1);
    QCOMPARE(int(r.KeyDebounce), 4);
    QCOMPARE(int(r.WheelDebounce), 10);
    QCOMPARE(int(r.SleepTime), 6);
    QCOMPARE(int(r.SleepTimeB), 6);
    const int codes[8] = {8, 16, 32, 64, 96, 128, 160, 200};
    const int colours[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                               {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 128, 0}};
    for (int i = 0; i < 8; ++i) {
        const DpiStageEntry& e = r.DpiStages[i];
        QCOMPARE(int(e.XCode), codes[i]);
        QCOMPARE(int(e.YCode), codes[i]);
        QCOMPARE(int(e.XCode16), codes[i]);
        QCOMPARE(int(e.YCode16), codes[i]);
        QCOMPARE(int(e.HighNibbles), 0x11);
        QCOMPARE(int(e.HighNibbles16), 0x11);
        QCOMPARE((QVector<int>{e.Red, e.Green, e.Blue}), (QVector<int>{colours[i][0], colours[i][1], colours[i][2]}));
    }
    // Reads several neighbouring fields as one run, as do the checks below, so these fields must
    // stay adjacent in the record.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&r.DpiLightEffect), 4).toHex(), QByteArray("01ff0301"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&r.MouseLightMode), 7).toHex(), QByteArray("01ff0000040901"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.TouchKeys), 6).toHex(), QByteArray("000100000100"));
    // Lists 18 of the 48 bytes; the comparison with a blank record holds the other 30 to 0.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.KeyAssignments), 18).toHex(),
             QByteArray("010100010200010400010800011000020100"));
    const int speeds[5] = {0, 15, 30, 50, 70};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(int(r.CurvePoints[i].Factor100), 100);
        QCOMPARE(int(r.CurvePoints[i].Speed), speeds[i]);
    }
    QCOMPARE(int(r.CurveType), 0);

    // Every field not listed above is 0.
    r.ReportRate = r.DpiStageCount = r.CurrentDpiStage = r.LiftOffDistance = r.KeyDebounce = 0;
    // A new factory default that is not 0 must be checked above and cleared here as well, or the
    // final comparison fails.
    r.WheelDebounce = r.SleepTime = r.SleepTimeB = 0;
    std::memset(r.DpiStages, 0, sizeof r.DpiStages);
    std::memset(&r.DpiLightEffect, 0, 4);
    std::memset(&r.MouseLightMode, 0, 7);
    std::memset(r.TouchKeys, 0, sizeof r.TouchKeys);
    std::memset(r.KeyAssignments, 0, 18);
    for (CurvePoint& p : r.CurvePoints)
        p.Factor100 = p.Speed = 0;
    COMPARE_RECORDS(r, FlashDataMap{});
}

void TestFlashCodec::factoryFlashBytes()
{
    const QByteArray flash = factoryFlash();
    QCOMPARE(flash.size(), kFlashSize);
    // Ties the two factory functions together; the literal bytes below then pin the image itself,
    // which a matching error in encoder and decoder could not satisfy.
    QCOMPARE(flash, encodeFlash(factoryRecord()).flash);
    COMPARE_RECORDS(decoded(flash), factoryRecord());

    QCOMPARE(flash.left(2).toHex(), QByteArray("0104"));
    QCOMPARE(quint8(flash[flashaddr::CurrentDpiStage]), quint8(1));
    // A value followed by its complement: 01 with fe, and likewise 04 with fb and 00 with ff
    // below.
    QCOMPARE(flash.mid(flashaddr::LiftOffDistance, 2).toHex(), QByteArray("01fe"));
    QCOMPARE(flash.mid(flashaddr::KeyDebounce, 2).toHex(), QByteArray("04fb"));
    QCOMPARE(flash.mid(flashaddr::Fps20K, 2).toHex(), QByteArray("00ff"));
    // Four bytes of settings, then the four reserved bytes at 0x050.
    QCOMPARE(flash.mid(flashaddr::DpiLight, kDpiLightBlockSize).toHex(), QByteArray("01ff030100000000"));
    QCOMPARE(flash.mid(flashaddr::MouseLight, kMouseLightBlockSize).toHex(), QByteArray("01ff000004090100"
                                                                                        "00"));
    QCOMPARE(flash.mid(0x100, 12).toHex(), QByteArray("080811ff0000080008001100"));
    // The first curve point: factor 100 is 0x64, and its speed is 0.
    QCOMPARE(flash.mid(0x01C, 4).toHex(), QByteArray("64000000"));
    // From the heads to the end of the flash all is 0: the factory image has no macro names and no
    // events.
    QCOMPARE(flash.mid(flashaddr::MacroHeads), QByteArray(kFlashSize - flashaddr::MacroHeads, '\0'));
}

// Makes a main() without an application object, as these tests need no event loop. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestFlashCodec)
#include "tst_flashcodec.moc"
