// The one-field setters against the simulated mouse, as one table of cases: online
// the field changes and the mouse receives the whole image once; offline, before the
// session's first image of the mouse is in, or when the library drops the transfer,
// nothing changes and the offline notice follows unless a page is filling itself.

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

using hidusb::SimBus;
using Call = std::function<bool()>;
using Expect = std::function<void(FlashDataMap&)>;
// QTest::addColumn and QFETCH carry table values through Qt's metatype system, so both function
// types have to be declared to it, at global scope, before the class uses them.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Expect)

namespace {
// The default bus (receiver R4 with its wireless mouse M1), without memory between
// runs, so every case starts from the factory image.
const char* const kRoster = R"(
[Bus]
Devices = R4, M1
Persist = 0
[R4]
Kind = receiver
Class = 4
Port = 1
[M1]
Kind = mouse
Port = 3
PairedTo = R4
)";

// Stands in for the report handler that UsbServerC_Start asks for. No case here looks at incoming
// reports, so they are dropped.
void ignoreReports(const unsigned char*, int, const unsigned char*, int)
{
}

// Compares two images byte by byte over the full struct size, so a stray write to any field shows
// up and not just the one a case is about. The result is empty when the images match; otherwise it
// names the first offset in hex, so a mismatch at byte 18 reads 0x0012, with the actual value
// before the expected one.
QByteArray firstDifference(const FlashDataMap& a, const FlashDataMap& b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(FlashDataMap); ++i) {
        if (x[i] != y[i])
            return QStringLiteral("first difference at 0x%1: %2 instead of %3")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(x[i])
                .arg(y[i])
                .toLatin1();
    }
    return QByteArray();
}

// A macro and not a function because QVERIFY2 returns from the function it stands in: a mismatch
// has to end the test itself and report the line of the test. The named diff keeps the message
// bytes alive while constData() is read.
#define COMPARE_IMAGE(actual, expected)                            \
    do {                                                           \
        const QByteArray diff = firstDifference(actual, expected); \
        QVERIFY2(diff.isEmpty(), diff.constData());                \
    } while (false)

// Counts the attempts to send since the log was last cleared, delivered or not: the dropped
// transfers below are counted too. A count of 0 therefore means the library was not even called.
int updateCalls()
{
    int calls = 0;
    for (const hidusb::CallLogEntry& entry : SimBus::callLog())
        calls += entry.function == QLatin1String("ProtocolDataUpdate") ? 1 : 0;
    return calls;
}

// The factory image with a few fields that make the cases below tell old from new.
FlashDataMap baseImage()
{
    // Reads the simulated mouse's own record, so the bus must already be reset when this runs.
    FlashDataMap image = SimBus::mouseRecord(QStringLiteral("M1"));
    // Key 0 starts with bit 7 set in its second and third bytes, key 1 with it clear. An on or off
    // case for both keys thus changes one of them and must leave the other as it was.
    image.TouchKeys[0] = TouchKeySetting{1, 0x85, 0x83};
    image.TouchKeys[1] = TouchKeySetting{2, 0x02, 0x05};
    image.VirtualPointValue = 55;
    // In stage 6 X and Y differ in every part, so a copy from X to Y is visible there. The copy
    // cases expect no other stage to change, which holds only while the factory stages already
    // have equal X and Y.
    image.DpiStages[6].XCode = 160;
    image.DpiStages[6].YCode = 7;
    image.DpiStages[6].HighNibbles = 0x23;
    image.DpiStages[6].XCode16 = 500;
    image.DpiStages[6].YCode16 = 9;
    image.DpiStages[6].HighNibbles16 = 0x45;
    // Both values are nonzero, so the cases that switch a light off can show that the stored
    // effect or mode survives.
    image.DpiLightEffect = 1;
    image.MouseLightMode = 4;
    return image;
}

// The two stages differ in every field but the last, so a mix-up between them in SwapDpiStages
// cannot pass unnoticed. Being at namespace scope, these constants can be used by the table's
// lambdas without a capture.
const DpiStageEntry kStageA{11, 12, 0x11, 1, 2, 3, 1100, 1200, 0x11, 0};
const DpiStageEntry kStageB{21, 22, 0x22, 4, 5, 6, 2100, 2200, 0x22, 0};
const KeyAssignment kSequenceKey{5, 0, 0};
const KeySequenceRecord kSequence{2, {0, 0, 0}, {{0, 2, 0xE9, 10}, {1, 2, 0xE9, 10}}};
const KeyAssignment kMacroKey{6, 1, 3};

// Returns a fresh block on each call, so the same content serves as the setter's argument and as
// the expected image.
MacroBlock macroBlock()
{
    // The braces zero everything not set below. The comparison covers the whole block, including
    // the name bytes after "test" and the unused events, so these must have known values.
    MacroBlock block{};
    block.NameLength = 4;
    // Copies four characters without a terminator; the length is held in NameLength.
    std::memcpy(block.Name, "test", 4);
    block.EventCount = 2;
    block.Events[0] = KeyEvent{0, 1, 0x04, 50};
    block.Events[1] = KeyEvent{1, 1, 0x04, 50};
    return block;
}
} // namespace

// Qt Test runs init() and cleanup() around every table row, so each row gets a new bus, a new
// session and the same starting image. The setters work on the global g_flashData; the tests
// compare it, the simulated mouse's record and the collected notices with m_base or with an edited
// copy of it. A new row in setterTable() is automatically run under all four conditions.
class TstDeviceSetters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its data function by the name plus "_data", so the two must be
    // renamed together. Four tests share one table through these one-line functions.
    void onlineChangesTheFieldAndSendsOnce_data() { setterTable(); }
    void onlineChangesTheFieldAndSendsOnce();
    void offlineChangesNothing_data() { setterTable(); }
    void offlineChangesNothing();
    void droppedTransferChangesNothing_data() { setterTable(); }
    void droppedTransferChangesNothing();
    void beforeTheMouseDataIsReadChangesNothing_data() { setterTable(); }
    void beforeTheMouseDataIsReadChangesNothing();
    void outOfRangeIndexIsRefused_data();
    void outOfRangeIndexIsRefused();

    void dpiLightOffKeepsTheEffect();
    void checkDeviceOnline();
    void isDeviceOnlineAsksTheGivenPath();
    void pushFlashDataSkipsTheCheck();
    void pushFlashDataIfOnlineSendsTheCallersChange();

private:
    // These helpers are kept out of the slots section, since Qt Test would run a private slot as a
    // test of its own.
    void setterTable();
    void setOffline();
    // The directory given to SimBus::reset. Replacing it in init() deletes the previous row's
    // directory.
    QScopedPointer<QTemporaryDir> m_data;
    // Owns the characters that g_devicePath points to, so it must stay unchanged for as long as
    // that pointer is in use.
    QByteArray m_path;
    // The image that both g_flashData and the mouse hold when a test begins; the refusal tests
    // expect to find it untouched.
    FlashDataMap m_base{};
    // The index carried by each offline notice, in order of arrival. Comparing the whole vector
    // checks the number of notices as well as their value.
    QVector<int> m_notices;
};

// Each row pairs a call with a function that edits a copy of m_base into the expected result. That
// function must name every field the setter changes, because the whole image is compared. The
// three tests of failing calls fetch only the call, as their expected image is m_base itself.
void TstDeviceSetters::setterTable()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Expect>("expect");
    // The order of the << operators must follow the order of the columns added above. Taking Call
    // and Expect as parameters converts the lambdas to the exact column types, which Qt Test
    // checks.
    auto row = [](const char* name, Call call, Expect expect) { QTest::newRow(name) << call << expect; };
    row(
        "SetReportRate", [] { return SetReportRate(8); }, [](FlashDataMap& m) { m.ReportRate = 8; });
    row(
        "SetLiftOffDistance", [] { return SetLiftOffDistance(2); }, [](FlashDataMap& m) { m.LiftOffDistance = 2; });
    row(
        "SetKeyDebounce", [] { return SetKeyDebounce(7); }, [](FlashDataMap& m) { m.KeyDebounce = 7; });
    row(
        "SetMotionSync", [] { return SetMotionSync(1); }, [](FlashDataMap& m) { m.MotionSync = 1; });
    row(
        "SetSleepTime", [] { return SetSleepTime(9); },
        [](FlashDataMap& m) {
            m.SleepTime = 9;
            m.SleepTimeB = 9;
        });
    row(
        "SetSleepTime low 8 bits",
        [] {
            // The value 510 does not fit in one byte: 0x1FE keeps its low 8 bits, 0xFE or 254, and
            // both sleep fields receive that same byte.
            int code = 0x1FE;
            return SetSleepTime(code);
        },
        [](FlashDataMap& m) {
            m.SleepTime = 0xFE;
            m.SleepTimeB = 0xFE;
        });
    row(
        "SetStraightLine", [] { return SetStraightLine(1); }, [](FlashDataMap& m) { m.StraightLine = 1; });
    row(
        "SetRippleControl", [] { return SetRippleControl(1); }, [](FlashDataMap& m) { m.RippleControl = 1; });
    row(
        "SetMovingOffLight", [] { return SetMovingOffLight(1); }, [](FlashDataMap& m) { m.MovingOffLight = 1; });
    row(
        "SetPerformanceMode", [] { return SetPerformanceMode(1); }, [](FlashDataMap& m) { m.PerformanceMode = 1; });
    row(
        "SetSensorMode", [] { return SetSensorMode(2); }, [](FlashDataMap& m) { m.SensorMode = 2; });
    row(
        "SetAngle", [] { return SetAngle(-15); },
        [](FlashDataMap& m) {
            // A negative angle is stored as it is, and setting an angle also turns the angle on.
            m.Angle = -15;
            m.AngleEnable = 1;
        });
    row(
        "SetFps20K", [] { return SetFps20K(1); }, [](FlashDataMap& m) { m.Fps20K = 1; });
    row(
        "SetWheelDebounce", [] { return SetWheelDebounce(30); }, [](FlashDataMap& m) { m.WheelDebounce = 30; });
    row(
        "SetReleaseDebounce", [] { return SetReleaseDebounce(3); }, [](FlashDataMap& m) { m.ReleaseDebounce = 3; });
    row(
        "SetCurrentDpiStage", [] { return SetCurrentDpiStage(5); }, [](FlashDataMap& m) { m.CurrentDpiStage = 5; });
    row(
        "SetDpiStageCount", [] { return SetDpiStageCount(6); }, [](FlashDataMap& m) { m.DpiStageCount = 6; });
    row(
        "SwapDpiStages(a, b, 4, 2, 2)", [] { return SwapDpiStages(&kStageA, &kStageB, 4, 2, 2); },
        [](FlashDataMap& m) {
            // Index 4 receives the second stage and index 2 the first, while the last argument
            // becomes the current stage. The result must also hold a stage count of 3.
            m.DpiStages[2] = kStageA;
            m.DpiStages[4] = kStageB;
            m.CurrentDpiStage = 2;
            m.DpiStageCount = 3;
        });
    row(
        "SetDpiStageColor", [] { return SetDpiStageColor(3, 10, 20, 30); },
        [](FlashDataMap& m) {
            m.DpiStages[3].Red = 10;
            m.DpiStages[3].Green = 20;
            m.DpiStages[3].Blue = 30;
        });
    row(
        "SetDpiStageX x only, nibble 0x11 -> 0x12", [] { return SetDpiStageX(1, 0x40, 0x41, 0x32, true); },
        [](FlashDataMap& m) {
            // The low nibble belongs to X and the high one to Y. From 0x32 only the 2 is taken,
            // and the 1 already stored for Y stays, which gives 0x12. The Y code 0x41 is ignored.
            m.DpiStages[1].XCode = 0x40;
            m.DpiStages[1].HighNibbles = 0x12;
        });
    row(
        "SetDpiStageX with Y", [] { return SetDpiStageX(1, 0x40, 0x41, 0x32, false); },
        [](FlashDataMap& m) {
            // With the last argument false, Y is written as well, so the nibble byte is replaced
            // whole by 0x32.
            m.DpiStages[1].XCode = 0x40;
            m.DpiStages[1].YCode = 0x41;
            m.DpiStages[1].HighNibbles = 0x32;
        });
    row(
        "SetDpiStageY, nibble 0x11 -> 0x31", [] { return SetDpiStageY(1, 0, 0x41, 0x32); },
        [](FlashDataMap& m) {
            // The mirror of the X case: the high nibble 3 comes from 0x32 and the stored low
            // nibble 1 stays, giving 0x31. The X argument is ignored.
            m.DpiStages[1].YCode = 0x41;
            m.DpiStages[1].HighNibbles = 0x31;
        });
    row(
        "SetDpiStageXWord x only", [] { return SetDpiStageXWord(1, 0x1234, 0x2345, 0x32, true); },
        [](FlashDataMap& m) {
            // The same nibble rule applied to the 16-bit fields. The 8-bit codes and their own
            // nibble byte must stay as they were.
            m.DpiStages[1].XCode16 = 0x1234;
            m.DpiStages[1].HighNibbles16 = 0x12;
        });
    row(
        "SetDpiStageXWord with Y", [] { return SetDpiStageXWord(1, 0x1234, 0x2345, 0x32, false); },
        [](FlashDataMap& m) {
            m.DpiStages[1].XCode16 = 0x1234;
            m.DpiStages[1].YCode16 = 0x2345;
            m.DpiStages[1].HighNibbles16 = 0x32;
        });
    row(
        "SetDpiStageYWord", [] { return SetDpiStageYWord(1, 0, 0x2345, 0x32); },
        [](FlashDataMap& m) {
            m.DpiStages[1].YCode16 = 0x2345;
            m.DpiStages[1].HighNibbles16 = 0x31;
        });
    row(
        "CopyDpiXToYAllStages", [] { return CopyDpiXToYAllStages(); },
        [](FlashDataMap& m) {
            // Y takes X's code 160, and X's low nibble 3 is copied into the high one, so 0x23
            // becomes 0x33.
            m.DpiStages[6].YCode = 160;
            m.DpiStages[6].HighNibbles = 0x33;
        });
    row(
        "CopyDpiXToYAllStagesWord", [] { return CopyDpiXToYAllStagesWord(); },
        [](FlashDataMap& m) {
            // The 16-bit counterpart: Y goes from 9 to 500 and the nibble byte from 0x45 to 0x55.
            m.DpiStages[6].YCode16 = 500;
            m.DpiStages[6].HighNibbles16 = 0x55;
        });
    // Unlike the call for all stages, this one copies just the 16-bit code; the nibble byte stays
    // 0x45.
    row(
        "CopyDpiStageXToYWord", [] { return CopyDpiStageXToYWord(6); },
        [](FlashDataMap& m) { m.DpiStages[6].YCode16 = 500; });
    // Zero clears the on flag alone, so the effect 1 from baseImage() is still there to return to.
    row(
        "SetDpiLightEffect(0) keeps the effect", [] { return SetDpiLightEffect(0); },
        [](FlashDataMap& m) { m.DpiLightOn = 0; });
    row(
        "SetDpiLightEffect(2)", [] { return SetDpiLightEffect(2); },
        [](FlashDataMap& m) {
            m.DpiLightOn = 1;
            m.DpiLightEffect = 2;
        });
    row(
        "SetDpiLightBrightness", [] { return SetDpiLightBrightness(128); },
        [](FlashDataMap& m) { m.DpiLightBrightness = 128; });
    row(
        "SetDpiLightSpeed", [] { return SetDpiLightSpeed(5); }, [](FlashDataMap& m) { m.DpiLightSpeed = 5; });
    // Follows the same rule as the DPI light: mode 4 is kept while the light is off.
    row(
        "SetMouseLightMode(0) keeps the mode", [] { return SetMouseLightMode(0); },
        [](FlashDataMap& m) { m.MouseLightOn = 0; });
    row(
        "SetMouseLightMode(3)", [] { return SetMouseLightMode(3); },
        [](FlashDataMap& m) {
            m.MouseLightOn = 1;
            m.MouseLightMode = 3;
        });
    row(
        "SetMouseLightColor", [] { return SetMouseLightColor(1, 2, 3); },
        [](FlashDataMap& m) {
            m.MouseLightRed = 1;
            m.MouseLightGreen = 2;
            m.MouseLightBlue = 3;
        });
    row(
        "SetMouseLightSpeed", [] { return SetMouseLightSpeed(7); }, [](FlashDataMap& m) { m.MouseLightSpeed = 7; });
    row(
        "SetMouseLightBrightness", [] { return SetMouseLightBrightness(8); },
        [](FlashDataMap& m) { m.MouseLightBrightness = 8; });
    row(
        "SetKeyAssignment", [] { return SetKeyAssignment(15, 10, 15, 253); },
        [](FlashDataMap& m) {
            m.KeyAssignments[15] = KeyAssignment{10, 15, 253};
        });
    // The assignment and its sequence go to the same key index and travel in one update.
    row(
        "SetKeySequence", [] { return SetKeySequence(3, &kSequenceKey, &kSequence); },
        [](FlashDataMap& m) {
            m.KeyAssignments[3] = kSequenceKey;
            m.KeySequences[3] = kSequence;
        });
    row(
        "SetKeyMacro",
        [] {
            // The block lives only until the lambda returns, while the image is compared
            // afterwards, so the setter has to copy its content and not keep the pointer.
            const MacroBlock block = macroBlock();
            return SetKeyMacro(0, &kMacroKey, &block);
        },
        [](FlashDataMap& m) {
            m.KeyAssignments[0] = kMacroKey;
            m.MacroBlocks[0] = macroBlock();
        });
    row(
        "SetTouchKeyTrigger left", [] { return SetTouchKeyTrigger(0, 4); },
        [](FlashDataMap& m) { m.TouchKeys[0].Trigger = 4; });
    // Index 0 is the left key, 1 the right key and 2 both.
    row(
        "SetTouchKeyTrigger both", [] { return SetTouchKeyTrigger(2, 5); },
        [](FlashDataMap& m) {
            m.TouchKeys[0].Trigger = 5;
            m.TouchKeys[1].Trigger = 5;
        });
    // Bit 7 is the on switch and the low bits hold the level. Switching off turns 0x85 into 0x05,
    // so the level 5 is kept.
    row(
        "SetTouchKeyRapidTriggerOn left off", [] { return SetTouchKeyRapidTriggerOn(0, false); },
        [](FlashDataMap& m) { m.TouchKeys[0].RapidTrigger = 0x05; });
    // An index above 2, here 7, also means both keys. Key 0 already has bit 7 set and stays 0x85;
    // key 1 goes from 0x02 to 0x82.
    row(
        "SetTouchKeyRapidTriggerOn both on", [] { return SetTouchKeyRapidTriggerOn(7, true); },
        [](FlashDataMap& m) { m.TouchKeys[1].RapidTrigger = 0x82; });
    // A new level keeps each key's own on switch, which is why the same level 3 gives 0x83 for one
    // key and 0x03 for the other.
    row(
        "SetTouchKeyRapidLevel(2, 3): 0x85, 0x02 -> 0x83, 0x03", [] { return SetTouchKeyRapidLevel(2, 3); },
        [](FlashDataMap& m) {
            m.TouchKeys[0].RapidTrigger = 0x83;
            m.TouchKeys[1].RapidTrigger = 0x03;
        });
    // Key 0 goes from 0x83 to 0x03; key 1 was already off at 0x05 and does not change.
    row(
        "SetTouchKeySoundOn both off", [] { return SetTouchKeySoundOn(2, false); },
        [](FlashDataMap& m) { m.TouchKeys[0].KeySound = 0x03; });
    // Bit 7 of the argument is not taken over. The right key's sound is off, so 0x84 is stored as
    // 0x04.
    row(
        "SetTouchKeyVibration right", [] { return SetTouchKeyVibration(1, 0x84); },
        [](FlashDataMap& m) { m.TouchKeys[1].KeySound = 0x04; });
    // The two flags decide bit 7, whatever the values carry: level 4 with true becomes 0x84, and
    // 0x85 with false becomes 0x05.
    row(
        "SetTouchKey both", [] { return SetTouchKey(2, 3, 4, 0x85, true, false); },
        [](FlashDataMap& m) {
            m.TouchKeys[0] = TouchKeySetting{3, 0x84, 0x05};
            m.TouchKeys[1] = TouchKeySetting{3, 0x84, 0x05};
        });
    row(
        "SetCurveEnable", [] { return SetCurveEnable(1); }, [](FlashDataMap& m) { m.CurveEnable = 1; });
    // The factor is stored in hundredths: 1.237 gives 123.7, which is cut to 123 where rounding
    // would give 124. The curve type is a single field for the whole curve, not one per point.
    row(
        "SetCurvePoint(3, 2, 40, 1.237) truncates", [] { return SetCurvePoint(3, 2, 40, 1.237f); },
        [](FlashDataMap& m) {
            m.CurveType = 3;
            m.CurvePoints[2].Speed = 40;
            m.CurvePoints[2].Factor100 = 123;
        });
    // A factor of -0.5 becomes -50 hundredths, held in the 16-bit field as 65536 - 50 = 65486, or
    // 0xFFCE.
    row(
        "SetCurvePoint negative factor", [] { return SetCurvePoint(1, 4, 70, -0.5f); },
        [](FlashDataMap& m) {
            m.CurveType = 1;
            m.CurvePoints[4].Speed = 70;
            m.CurvePoints[4].Factor100 = 0xFFCE;
        });
    // The flag says whether the value is to be written. With false the 77 is ignored and the 55
    // from baseImage() stays, while the enable field is written either way.
    row(
        "SetVirtualPoint(1, false, 77) keeps the value", [] { return SetVirtualPoint(1, false, 77); },
        [](FlashDataMap& m) { m.VirtualPointEnable = 1; });
    row(
        "SetVirtualPoint(0, true, 77)", [] { return SetVirtualPoint(0, true, 77); },
        [](FlashDataMap& m) {
            m.VirtualPointEnable = 0;
            m.VirtualPointValue = 77;
        });
}

// Connected once for the whole run. Doing this in init() would add a connection per row, and one
// notice would then be recorded several times.
void TstDeviceSetters::initTestCase()
{
    PostMsg::Connect(&PostMsg::SigMouseOffLineo, this, [this](int index) { m_notices.append(index); });
}

// The order matters: the bus must exist before its path can be asked for, and the session must be
// open before the image can be delivered.
void TstDeviceSetters::init()
{
    m_data.reset(new QTemporaryDir);
    QVERIFY(m_data->isValid());
    QVERIFY(SimBus::reset(QString::fromLatin1(kRoster), m_data->path()));
    QCOMPARE(SimBus::rosterStatus(), QString());
    SimBus::setLatency(0);
    m_path = SimBus::path(QStringLiteral("R4"));
    QVERIFY(!m_path.isEmpty());
    // The global is a bare pointer into m_path; cleanup() redirects it before the next row assigns
    // a new path.
    g_devicePath = m_path.constData();
    QVERIFY(UsbServerC_Start(g_devicePath, g_devicePath, &ignoreReports));
    m_base = baseImage();
    g_flashData = m_base;
    g_flashDataRead = true; // the session's first image of the mouse taken in, as the report thread does
    // Brings the mouse to the same image as g_flashData, so that a later match with m_base proves
    // nothing reached the mouse.
    QVERIFY(ProtocolDataUpdate(&g_flashData));
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), m_base);
    // The update sent above is part of the setup and must not appear in the counts of the tests.
    SimBus::clearLog();
    m_notices.clear();
}

// Qt Test also calls this after a failed test, so the globals return to their idle values even
// when a check ended the test halfway.
void TstDeviceSetters::cleanup()
{
    g_flashDataRead = false;
    UsbServer_Exit();
    g_devicePath = "";
    // A flag left set by a test that stopped early would silence the notices the next row expects.
    g_buttonPageRefreshing = g_lightPageRefreshing = g_sensorPageRefreshing = false;
}

// The QCOMPARE returns from this helper only: a failure is recorded, but the calling test goes on.
// The query also adds an entry to the call log, which matters to tests that inspect that log.
void TstDeviceSetters::setOffline()
{
    SimBus::setPowered(QStringLiteral("M1"), false);
    QCOMPARE(UsbFinderC_GetDeviceOnLine(g_devicePath), 0);
}

void TstDeviceSetters::onlineChangesTheFieldAndSendsOnce()
{
    QFETCH(Call, call);
    QFETCH(Expect, expect);
    // Starts from m_base and not from the live image, so the expected result does not depend on
    // what the setter does.
    FlashDataMap expected = m_base;
    expect(expected);

    QVERIFY(call());
    COMPARE_IMAGE(g_flashData, expected);
    QCOMPARE(updateCalls(), 1);
    // Checks the image handed to the library; the next line checks what the mouse has stored after
    // receiving it.
    COMPARE_IMAGE(SimBus::lastUpdateRecord(), expected);
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), expected);
    QCOMPARE(m_notices, QVector<int>());
}

// Offline: no field changes and nothing is sent, whichever page flag is set; the
// notice comes only when no page is filling itself.
void TstDeviceSetters::offlineChangesNothing()
{
    QFETCH(Call, call);
    setOffline();
    // The null entry is the pass with no page filling itself. The others set one flag at a time,
    // which shows that each is enough on its own to suppress the notice.
    bool* const flags[] = {nullptr, &g_buttonPageRefreshing, &g_lightPageRefreshing, &g_sensorPageRefreshing};
    for (bool* flag : flags) {
        if (flag)
            *flag = true;
        m_notices.clear();
        QVERIFY(!call());
        COMPARE_IMAGE(g_flashData, m_base);
        QCOMPARE(m_notices, flag ? QVector<int>() : QVector<int>{0});
        if (flag)
            *flag = false;
    }
    // Covers all four passes: an offline setter stops before it calls the library's update.
    QCOMPARE(updateCalls(), 0);
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), m_base);
}

// The mouse is online but the library does not deliver the image (no session, or a
// session on another device): the change is undone and counts as offline.
void TstDeviceSetters::droppedTransferChangesNothing()
{
    QFETCH(Call, call);
    const char* const undone = "The mouse did not receive the change; it is undone";
    // Closes the session but leaves the mouse powered, so the online check succeeds and the
    // failure comes from the transfer itself.
    UsbServer_Exit();
    // An announced message that does not arrive fails the test, so this also checks that the
    // warning is given. It has to be announced before the call.
    QTest::ignoreMessage(QtWarningMsg, undone);
    QVERIFY(!call());
    COMPARE_IMAGE(g_flashData, m_base);
    QCOMPARE(m_notices, QVector<int>{0});

    UsbServerC_Start("sim:usb1-9:Nobody", "sim:usb1-9:Nobody", &ignoreReports);
    // With a page filling itself the second failure adds no notice, which is why the list below
    // still holds the single entry from the first.
    g_sensorPageRefreshing = true;
    QTest::ignoreMessage(QtWarningMsg, undone);
    QVERIFY(!call());
    COMPARE_IMAGE(g_flashData, m_base);
    QCOMPARE(m_notices, QVector<int>{0});
    // Both transfers were attempted and then dropped, unlike the offline case, where none is
    // attempted.
    QCOMPARE(updateCalls(), 2);
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), m_base);
}

// The mouse answers, but the session's first image of it is not in yet: the live image is not
// the mouse's (all 0 at an offline start, or another session's), so nothing of it is sent, the
// change is undone and the offline notice follows as when the mouse is away, unless a page is
// filling itself. The calls that hand the image on without a change send nothing either.
void TstDeviceSetters::beforeTheMouseDataIsReadChangesNothing()
{
    QFETCH(Call, call);
    // The mouse stays online and the session open, so this flag alone causes the refusal.
    g_flashDataRead = false;
    const QRegularExpression notRead("not read yet; nothing is sent");
    const QRegularExpression undone("did not receive the change; it is undone");
    for (bool* flag : {static_cast<bool*>(nullptr), &g_sensorPageRefreshing}) {
        if (flag)
            *flag = true;
        m_notices.clear();
        // One setter call gives two warnings: one from the refusal to send and one from undoing
        // the change.
        QTest::ignoreMessage(QtWarningMsg, notRead);
        QTest::ignoreMessage(QtWarningMsg, undone);
        QVERIFY(!call());
        COMPARE_IMAGE(g_flashData, m_base);
        QCOMPARE(m_notices, flag ? QVector<int>() : QVector<int>{0});
        if (flag)
            *flag = false;
    }
    m_notices.clear();
    // Of these three calls, the first and the last raise a notice, which makes the two entries
    // checked below. PushFlashData only warns.
    QVERIFY(!CheckDeviceOnline());
    QTest::ignoreMessage(QtWarningMsg, notRead);
    QVERIFY(!PushFlashData());
    QTest::ignoreMessage(QtWarningMsg, notRead);
    QVERIFY(!PushFlashDataIfOnline());
    QCOMPARE(m_notices, (QVector<int>{0, 0}));
    QCOMPARE(updateCalls(), 0);
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), m_base);
}

// The rows sit just outside the accepted ranges: keys run from 0 to 15, DPI stages from 0 to 7 and
// curve points from 0 to 4. Null pointers are refused in the same way.
void TstDeviceSetters::outOfRangeIndexIsRefused_data()
{
    QTest::addColumn<Call>("call");
    // The explicit Call is needed because a bare lambda has its own type, which would not match
    // the column.
    QTest::newRow("key 16") << Call([] { return SetKeyAssignment(16, 1, 1, 0); });
    QTest::newRow("key -1") << Call([] { return SetKeyAssignment(-1, 1, 1, 0); });
    QTest::newRow("sequence key 16") << Call([] { return SetKeySequence(16, &kSequenceKey, &kSequence); });
    QTest::newRow("null sequence") << Call([] { return SetKeySequence(1, &kSequenceKey, nullptr); });
    QTest::newRow("null macro") << Call([] { return SetKeyMacro(1, nullptr, nullptr); });
    QTest::newRow("stage 8") << Call([] { return SetDpiStageColor(8, 1, 2, 3); });
    QTest::newRow("stage -1") << Call([] { return SetDpiStageX(-1, 1, 1, 0x11, true); });
    QTest::newRow("Y stage 8") << Call([] { return SetDpiStageYWord(8, 0, 1, 0x11); });
    QTest::newRow("swap to stage 8") << Call([] { return SwapDpiStages(&kStageA, &kStageB, 8, 2, 2); });
    // The current stage is checked too, even though both positions to be written are valid.
    QTest::newRow("swap current 8") << Call([] { return SwapDpiStages(&kStageA, &kStageB, 4, 2, 8); });
    QTest::newRow("swap null") << Call([] { return SwapDpiStages(nullptr, &kStageB, 4, 2, 2); });
    QTest::newRow("curve point 5") << Call([] { return SetCurvePoint(1, 5, 10, 1.0f); });
    // Large touch key indices mean both keys, as the table shows with 7, but a negative one is
    // refused.
    QTest::newRow("touch key -1") << Call([] { return SetTouchKeyTrigger(-1, 1); });
}

// Nothing is written past the image or sent; no offline notice, since the mouse is fine.
void TstDeviceSetters::outOfRangeIndexIsRefused()
{
    QFETCH(Call, call);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("out of range; nothing is sent"));
    QVERIFY(!call());
    COMPARE_IMAGE(g_flashData, m_base);
    QCOMPARE(updateCalls(), 0);
    QCOMPARE(m_notices, QVector<int>());
}

// Runs three calls on one image, which the table cannot do as it starts afresh for each row: the
// effect 3 must survive being switched off, and a later nonzero effect must switch the light on
// again.
void TstDeviceSetters::dpiLightOffKeepsTheEffect()
{
    QVERIFY(SetDpiLightEffect(3));
    QVERIFY(SetDpiLightEffect(0));
    QCOMPARE(int(g_flashData.DpiLightEffect), 3);
    QCOMPARE(int(g_flashData.DpiLightOn), 0);
    QVERIFY(SetDpiLightEffect(2));
    QCOMPARE(int(g_flashData.DpiLightEffect), 2);
    QCOMPARE(int(g_flashData.DpiLightOn), 1);
    QCOMPARE(updateCalls(), 3);
    COMPARE_IMAGE(SimBus::mouseRecord(QStringLiteral("M1")), g_flashData);
}

// Goes through the three outcomes in turn: online, offline while a page fills itself, and offline
// with no page busy. Only the last adds a notice, and the check never sends anything.
void TstDeviceSetters::checkDeviceOnline()
{
    QVERIFY(CheckDeviceOnline());
    QCOMPARE(m_notices, QVector<int>());
    setOffline();
    g_lightPageRefreshing = true;
    QVERIFY(!CheckDeviceOnline());
    QCOMPARE(m_notices, QVector<int>());
    g_lightPageRefreshing = false;
    QVERIFY(!CheckDeviceOnline());
    QCOMPARE(m_notices, QVector<int>{0});
    QCOMPARE(updateCalls(), 0);
    COMPARE_IMAGE(g_flashData, m_base);
}

// The one online check asks the library about the path it is given, never g_devicePath,
// and raises no notice of its own.
void TstDeviceSetters::isDeviceOnlineAsksTheGivenPath()
{
    // With the global path empty, a check that used it by mistake would fail on the first line
    // below.
    g_devicePath = "";
    QVERIFY(IsDeviceOnline(m_path.constData()));
    QVERIFY(IsDeviceOnline(QString::fromLatin1(m_path)));
    QVERIFY(!IsDeviceOnline("sim:usb1-9:Nobody"));
    QVERIFY(!IsDeviceOnline(QString()));
    QStringList asked;
    for (const hidusb::CallLogEntry& entry : SimBus::callLog()) {
        if (entry.function == QLatin1String("UsbFinderC_GetDeviceOnLine"))
            asked.append(entry.args);
    }
    // Four entries show that the library is asked even for a null QString, and the comparison
    // below shows that both overloads pass on the same path.
    QCOMPARE(asked.size(), 4);
    QVERIFY(asked.at(0).contains(QString::fromLatin1(m_path)));
    QCOMPARE(asked.at(1), asked.at(0));
    QVERIFY(asked.at(2).contains(QStringLiteral("sim:usb1-9:Nobody")));
    // Restored before setOffline(), which queries the library through this pointer.
    g_devicePath = m_path.constData();
    setOffline();
    QVERIFY(!IsDeviceOnline(m_path.constData()));
    QVERIFY(!IsDeviceOnline(QString::fromLatin1(m_path)));
    QCOMPARE(m_notices, QVector<int>());
}

// Sent as it is, without asking the mouse first and without the notice.
void TstDeviceSetters::pushFlashDataSkipsTheCheck()
{
    g_flashData.ReportRate = 2;
    QVERIFY(PushFlashData());
    QCOMPARE(int(SimBus::mouseRecord(QStringLiteral("M1")).ReportRate), 2);
    setOffline();
    // Removes the query made by setOffline(); otherwise the search below would find it and blame
    // PushFlashData.
    SimBus::clearLog();
    g_flashData.ReportRate = 4;
    QVERIFY(!PushFlashData());
    QCOMPARE(m_notices, QVector<int>());
    // The update is attempted although the mouse is off, since this call relies on the transfer's
    // own result.
    QCOMPARE(updateCalls(), 1);
    bool asked = false;
    for (const hidusb::CallLogEntry& entry : SimBus::callLog())
        asked = asked || entry.function == QLatin1String("UsbFinderC_GetDeviceOnLine");
    QVERIFY(!asked);
}

// The fast-click panel changes the image itself; the change goes out once, or the
// call fails like a setter and leaves the caller's change for it to undo.
void TstDeviceSetters::pushFlashDataIfOnlineSendsTheCallersChange()
{
    g_flashData.FastClickTriggers = 0x05;
    QVERIFY(PushFlashDataIfOnline());
    QCOMPARE(updateCalls(), 1);
    QCOMPARE(int(SimBus::mouseRecord(QStringLiteral("M1")).FastClickTriggers), 0x05);

    // The mouse is still on, so this failure is a dropped transfer: it is attempted, counted and
    // followed by a notice.
    UsbServer_Exit();
    g_flashData.FastClickTriggers = 0x03;
    QVERIFY(!PushFlashDataIfOnline());
    QCOMPARE(m_notices, QVector<int>{0});

    // Now the online check fails first. The set page flag holds back a second notice, and the
    // count stays at 2: one delivered update and one dropped.
    setOffline();
    g_buttonPageRefreshing = true;
    QVERIFY(!PushFlashDataIfOnline());
    QCOMPARE(m_notices, QVector<int>{0});
    QCOMPARE(updateCalls(), 2);
    QCOMPARE(int(SimBus::mouseRecord(QStringLiteral("M1")).FastClickTriggers), 0x05);
}

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstDeviceSetters)
#include "tst_device_setters.moc"
