// Layout of the parameter records shared by the program and the device library.
#include "FlashDataMap.h"
#include "HIDUsb.h"

#include <QtTest>

#include <cstring>
#include <new>
#include <type_traits>

// Checks that the packed parameter records have one byte layout, the same in C++ and in C. The
// offsets rows compare offsetof and sizeof results with fixed numbers, while the cLayoutMatches
// rows compare them with what c_record_size returns for a selector from 0 to 7. Two further tests
// cover the traits and alignment that byte copying relies on, and a fresh record being all zero
// bytes. A field that is moved, resized or padded shows up as a failing row named after it or
// after a field behind it.
extern "C" size_t c_record_size(int which);

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void offsets_data();
    void offsets();
    void plainPackedData();
    void freshRecordIsZero();
    void cLayoutMatches_data();
    void cLayoutMatches();
};

void TestRecords::offsets_data()
{
    QTest::addColumn<qulonglong>("actual");
    QTest::addColumn<qulonglong>("expected");
    // Both values are cast because Qt Test requires the streamed type to match the column type
    // exactly.
    auto row = [](const char* name, std::size_t actual, std::size_t expected) {
        QTest::newRow(name) << qulonglong(actual) << qulonglong(expected);
    };
    row("ReportRate", offsetof(FlashDataMap, ReportRate), 0x00);
    row("DpiStageCount", offsetof(FlashDataMap, DpiStageCount), 0x01);
    row("Reserved03", offsetof(FlashDataMap, Reserved03), 0x03);
    row("MotionSync", offsetof(FlashDataMap, MotionSync), 0x07);
    row("StraightLine", offsetof(FlashDataMap, StraightLine), 0x09);
    row("RippleControl", offsetof(FlashDataMap, RippleControl), 0x0A);
    row("MovingOffLight", offsetof(FlashDataMap, MovingOffLight), 0x0B);
    row("PerformanceMode", offsetof(FlashDataMap, PerformanceMode), 0x0C);
    row("SensorMode", offsetof(FlashDataMap, SensorMode), 0x0E);
    row("Reserved11", offsetof(FlashDataMap, Reserved11), 0x11);
    row("Reserved2D", offsetof(FlashDataMap, Reserved2D), 0x2D);
    row("TouchKeys[1]", offsetof(FlashDataMap, TouchKeys[1]), 0x37);
    // The stages start at 0x3A and take 12 bytes each, so stage 7 is at 58 + 84 = 142, which is
    // 0x8E.
    row("DpiStages[7]", offsetof(FlashDataMap, DpiStages[7]), 0x3A + 12 * 7);
    row("DpiStages[1].Spare", offsetof(FlashDataMap, DpiStages[1].Spare), 0x3A + 12 + 11);
    row("DpiLightBrightness", offsetof(FlashDataMap, DpiLightBrightness), 0x9B);
    row("DpiLightSpeed", offsetof(FlashDataMap, DpiLightSpeed), 0x9C);
    row("MouseLightRed", offsetof(FlashDataMap, MouseLightRed), 0x9F);
    row("MouseLightBrightness", offsetof(FlashDataMap, MouseLightBrightness), 0xA3);
    // An odd offset, which an aligned layout would not give to a record holding wider members.
    // Sixteen entries of 3 bytes run from here to 0xD5, where ReservedD5 follows.
    row("KeyAssignments (odd)", offsetof(FlashDataMap, KeyAssignments), 0xA5);
    row("KeyAssignments[15].Value2", offsetof(FlashDataMap, KeyAssignments[15].Value2), 0xD4);
    row("ReservedD5", offsetof(FlashDataMap, ReservedD5), 0xD5);
    row("KeySequences[1]", offsetof(FlashDataMap, KeySequences[1]), 0xD8 + 52);
    row("KeySequences[0].Events[5]", offsetof(FlashDataMap, KeySequences[0].Events[5]), 0xD8 + 44);
    // Sixteen sequences of 52 bytes from 0xD8 end at 216 + 832 = 1048, which is 0x418, the start
    // of the first block.
    row("MacroBlocks[1]", offsetof(FlashDataMap, MacroBlocks[1]), 0x418 + 592);
    row("MacroBlocks[0].Name", offsetof(FlashDataMap, MacroBlocks[0].Name), 0x419);
    // Sixteen blocks of 592 bytes from 0x418 end at 0x2918, so the last event begins eight bytes
    // before that, at 0x2910.
    row("MacroBlocks[15].Events[69]", offsetof(FlashDataMap, MacroBlocks[15].Events[69]), 0x2917 - 7);
    row("CurvePoints[4].Spare", offsetof(FlashDataMap, CurvePoints[4].Spare), 0x292D);
    row("VirtualPointValue", offsetof(FlashDataMap, VirtualPointValue), 0x292F);
    row("TouchKeySetting.KeySound", offsetof(TouchKeySetting, KeySound), 2);
    row("CurvePoint.Speed", offsetof(CurvePoint, Speed), 2);
    row("KeySequenceRecord.Zero", offsetof(KeySequenceRecord, Zero), 1);
    row("MacroBlock.Name", offsetof(MacroBlock, Name), 1);
    // VirtualPointValue sits at 0x292F, which is 10543, so a size of 10544 leaves no tail padding.
    row("sizeof FlashDataMap", sizeof(FlashDataMap), 10544);
}

void TestRecords::offsets()
{
    QFETCH(qulonglong, actual);
    QFETCH(qulonglong, expected);
    QCOMPARE(actual, expected);
}

void TestRecords::plainPackedData()
{
    // These two fail the build instead of a test run. Standard layout is also what makes offsetof
    // well defined for the rows above.
    static_assert(std::is_trivially_copyable<FlashDataMap>::value, "copied as bytes");
    static_assert(std::is_standard_layout<FlashDataMap>::value, "C layout");
    // An alignment of 1 lets a record start at any address and keeps the compiler from inserting
    // gaps between members.
    QCOMPARE(alignof(FlashDataMap), std::size_t(1));
    QCOMPARE(alignof(KeyEvent), std::size_t(1));
    QCOMPARE(alignof(DpiStageEntry), std::size_t(1));
}

void TestRecords::freshRecordIsZero()
{
    alignas(FlashDataMap) unsigned char storage[sizeof(FlashDataMap)];
    // Filled with a non-zero pattern first, so that zero bytes found later must come from the
    // initialisation and not from a stack that happened to be clear.
    std::memset(storage, 0xA5, sizeof storage);
    // The empty braces matter: without them the placement new could leave the pattern in place.
    // The type is trivially copyable, so no destructor call is needed.
    auto* rec = new (storage) FlashDataMap{};
    const unsigned char zeros[sizeof(FlashDataMap)] = {};
    QVERIFY(std::memcmp(rec, zeros, sizeof zeros) == 0);
}

void TestRecords::cLayoutMatches_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<qulonglong>("cpp");
    // The selector numbers are a contract with c_record_size: a new or reordered row needs the
    // same change there.
    QTest::newRow("size") << 0 << qulonglong(sizeof(FlashDataMap));
    QTest::newRow("KeyAssignments") << 1 << qulonglong(offsetof(FlashDataMap, KeyAssignments));
    QTest::newRow("KeySequences") << 2 << qulonglong(offsetof(FlashDataMap, KeySequences));
    QTest::newRow("MacroBlocks") << 3 << qulonglong(offsetof(FlashDataMap, MacroBlocks));
    QTest::newRow("CurvePoints") << 4 << qulonglong(offsetof(FlashDataMap, CurvePoints));
    QTest::newRow("VirtualPointValue") << 5 << qulonglong(offsetof(FlashDataMap, VirtualPointValue));
    QTest::newRow("MacroBlock") << 6 << qulonglong(sizeof(MacroBlock));
    // This record has no row in offsets_data, so its size is checked only here.
    QTest::newRow("UsbUpgradeMessage") << 7 << qulonglong(sizeof(UsbUpgradeMessage));
}

void TestRecords::cLayoutMatches()
{
    QFETCH(int, which);
    QFETCH(qulonglong, cpp);
    // The cast gives both sides one type, as QCOMPARE needs.
    QCOMPARE(qulonglong(c_record_size(which)), cpp);
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
