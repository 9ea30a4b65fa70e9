// The mouse light and DPI indicator panels write the simulated mouse's flash through
// their one-field setters, put a control back when the mouse is away, and the colour
// board takes the colour under the cursor from the screen seam.

#include "tst_light_support.h"

#include "device/FlashDataSetters.h"
#include "platform/ScreenMetrics.h"

#include "HIDUsb.h"

#include <QLabel>

using namespace lighttest;

namespace {

// A screen that answers every grab with one colour (or with none).
class FakeScreen : public platform::ScreenMetrics {
public:
    // A default-constructed QColor is invalid, so passing one makes a screen whose grabs yield no
    // pixel.
    explicit FakeScreen(QColor colour)
        : colour_(colour)
    {
    }
    double logicalDpiX() const override { return 96; }
    double grabScale() const override { return 1.0; }
    QColor pixelAt(const QPoint& point) const override
    {
        // Recorded before answering, so a test can tell a grab that gave no colour from no grab at
        // all.
        asked.append(point);
        return colour_;
    }
    // Mutable because pixelAt() is const; the tests read its size as the number of grabs made.
    mutable QList<QPoint> asked;

private:
    QColor colour_;
};

// Puts a screen in place for one scope and clears it on leaving. It keeps no ownership, so the
// screen must be declared before the seam to outlive it. Leaving sets null and not the screen that
// stood before, so an inner seam's end also ends an outer one's effect.
struct ScreenSeam {
    explicit ScreenSeam(platform::ScreenMetrics* screen) { platform::ScreenMetrics::setInstanceForTesting(screen); }
    ~ScreenSeam() { platform::ScreenMetrics::setInstanceForTesting(nullptr); }
};

// Reads one raw byte of the image, so a data row can name a field by its offsetof. It suits
// one-byte fields, and the offset must lie below sizeof(FlashDataMap). Read unsigned, a full byte
// compares as 255 and not as -1.
quint8 FlashByte(const FlashDataMap& image, int offset)
{
    return reinterpret_cast<const quint8*>(&image)[offset];
}

} // namespace

// Qt Test runs each slot with a _data partner once per row of it. Every test opens a LightPage of
// its own and checks both ends: what the page shows or reports, and what the simulated mouse
// holds.
class TstLightMouse : public QObject {
    Q_OBJECT
private slots:
    void controlWritesFlash_data();
    void controlWritesFlash();
    void offlineChangesAreTakenBack();
    void refusedColourIsTakenBack_data();
    void refusedColourIsTakenBack();
    void refusedWriteStopsTheColour_data();
    void refusedWriteStopsTheColour();
    void presetWritesOnlyChangedComponents();
    void colourBoardSamplesTheScreen();
};

// Each row names a control, the value to give it, and two parallel lists: offsets into the flash
// image and the bytes expected there. The first offset must be one whose byte the action changes
// from the start image, because controlWritesFlash() checks that before acting.
void TstLightMouse::controlWritesFlash_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<int>>("bytes");

    const int mode = offsetof(FlashDataMap, MouseLightMode), on = offsetof(FlashDataMap, MouseLightOn);
    const int red = offsetof(FlashDataMap, MouseLightRed), green = offsetof(FlashDataMap, MouseLightGreen);
    const int blue = offsetof(FlashDataMap, MouseLightBlue);
    // The mode stands first because the start image already has the light on: only the mode byte
    // moves, from 2 to 3.
    QTest::newRow("mode 3") << "LightMod" << 3 << QList<int>{mode, on} << QList<int>{3, 1};
    // Both bytes start at 1 for this row, so both must really fall to 0.
    QTest::newRow("mode off keeps mode, ends moving-off light")
        << "LightMod" << 0 << QList<int>{on, int(offsetof(FlashDataMap, MovingOffLight))} << QList<int>{0, 0};
    // The slider counts from 1 and the stored byte from 0, so 10 becomes 9; the speed row below
    // shows the same shift at the low end, 1 to 0.
    QTest::newRow("brightness 10 writes 9")
        << "horizontalLight" << 10 << QList<int>{int(offsetof(FlashDataMap, MouseLightBrightness))} << QList<int>{9};
    QTest::newRow("speed 1 writes 0") << "horizontalSpeed" << 1
                                      << QList<int>{int(offsetof(FlashDataMap, MouseLightSpeed))} << QList<int>{0};
    QTest::newRow("red box") << "RSpinBox" << 128 << QList<int>{red} << QList<int>{128};
    QTest::newRow("blue box") << "BSpinBox" << 7 << QList<int>{blue} << QList<int>{7};
    // The value 0 is only a filler for the buttons; the expected bytes belong to the swatch. All
    // three differ from the start colour of 60, so each component has to be written.
    QTest::newRow("preset A") << "toolButtonColorA" << 0 << QList<int>{red, green, blue} << QList<int>{255, 0, 0};
    QTest::newRow("preset I") << "toolButtonColorI" << 0 << QList<int>{red, green, blue} << QList<int>{46, 166, 223};
    QTest::newRow("moving-off light") << "RippeControl" << 0 << QList<int>{int(offsetof(FlashDataMap, MovingOffLight))}
                                      << QList<int>{1};
    // The effect leads the list, since the DPI light is already on at the start and its byte alone
    // would prove nothing.
    QTest::newRow("DPI effect breathing")
        << "Model" << 2
        << QList<int>{int(offsetof(FlashDataMap, DpiLightEffect)), int(offsetof(FlashDataMap, DpiLightOn))}
        << QList<int>{2, 1};
    QTest::newRow("DPI light off keeps the effect")
        << "Model" << 0 << QList<int>{int(offsetof(FlashDataMap, DpiLightOn))} << QList<int>{0};
    // Unlike the mouse light's brightness, the level is not stored as level minus one: the ends of
    // the scale, 10 and 1, land on 255 and 16.
    QTest::newRow("DPI level 10 writes 255")
        << "LightH" << 10 << QList<int>{int(offsetof(FlashDataMap, DpiLightBrightness))} << QList<int>{255};
    QTest::newRow("DPI level 1 writes 16")
        << "LightH" << 1 << QList<int>{int(offsetof(FlashDataMap, DpiLightBrightness))} << QList<int>{16};
    // This speed is stored as shown, without the shift of the mouse light's speed.
    QTest::newRow("DPI speed 4") << "SpeedH" << 4 << QList<int>{int(offsetof(FlashDataMap, DpiLightSpeed))}
                                 << QList<int>{4};
}

// Brings the program's image, the mouse and the page to one known start, works the control, then
// compares the listed bytes in the mouse's record.
void TstLightMouse::controlWritesFlash()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, bytes);

    LightPage light;
    QVERIFY(light.Open());
    // A mouse whose light differs from every row's result, shown on the page.
    FlashDataMap start = FlashDataSnapshot();
    start.MouseLightMode = 2;
    start.MouseLightOn = 1;
    start.MouseLightRed = start.MouseLightGreen = start.MouseLightBlue = 60;
    start.MouseLightBrightness = start.MouseLightSpeed = 4;
    // The moving-off button toggles, so its own row must start from 0 to end at 1. The other rows
    // start from 1, which gives the "mode off" row a light to end.
    start.MovingOffLight = control == "RippeControl" ? 0 : 1;
    start.DpiLightOn = 1;
    start.DpiLightEffect = 1;
    start.DpiLightBrightness = 128;
    start.DpiLightSpeed = 2;
    {
        // The block releases the mutex before PushFlashData() runs, so the lock is not held across
        // the push.
        const std::lock_guard<std::mutex> lock(g_flashDataMutex);
        g_flashData = start;
    }
    QVERIFY(PushFlashData());
    // The page must show the start values too: a Qt combo box or slider set to the value it
    // already has emits no change, and nothing would be written.
    light.page->SlotUpDataLightUILight(start);
    // Without this wait the record could be read before the push has reached the mouse.
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap before = light.fixture.MouseRecord();
    // Guards the rows themselves: a byte that already held the expected value would let the row
    // pass with no write at all.
    QVERIFY2(FlashByte(before, offsets.first()) != bytes.first(), "the row must change its first byte");

    light.Act(control, value);

    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap after = light.fixture.MouseRecord();
    for (int i = 0; i < offsets.size(); ++i)
        QCOMPARE(int(FlashByte(after, offsets[i])), bytes[i]);
    // The program's own copy of the flash has to follow the mouse, not just the mouse's record.
    QCOMPARE(int(FlashByte(FlashDataSnapshot(), offsets.first())), bytes.first());
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
}

void TstLightMouse::offlineChangesAreTakenBack()
{
    LightPage light;
    QVERIFY(light.Open());
    QComboBox* mode = light.Combo("LightMod");
    QSlider* brightness = light.Slider("horizontalLight");
    QAbstractButton* movingOff = light.Button("RippeControl");
    QComboBox* effect = light.Combo("Model");
    const int modeBefore = mode->currentIndex(), effectBefore = effect->currentIndex();
    const bool movingOffBefore = movingOff->isChecked();
    const int boxBefore = light.Box("LightSpinBox_2")->value();
    // The whole flash is kept, so the comparison near the end covers every refused change at once,
    // in whatever field it might have landed.
    const QByteArray flashBefore = light.fixture.MouseFlash();

    light.fixture.SetMouseOnline(false);
    // The target must differ from the current mode, or no change is signalled: from 4 it goes to
    // 5, from anything else to 4.
    mode->setCurrentIndex(modeBefore == 4 ? 5 : 4);
    QCOMPARE(mode->currentIndex(), modeBefore);
    QCOMPARE(g_lastMouseLightMode, modeBefore);
    // One notice, although the combo box moved twice, there and back: putting it back must not
    // count as another refused change.
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);

    brightness->setValue(boxBefore == 10 ? 1 : 10);
    // A refused change also locks the slider, until the next fill from a device image.
    QVERIFY(!brightness->isEnabled());
    QCOMPARE(brightness->value(), boxBefore);
    QCOMPARE(light.Box("LightSpinBox_2")->value(), boxBefore);

    // The click flips the button's checked state by itself, so the page has to flip it back.
    QTest::mouseClick(movingOff, Qt::LeftButton);
    QCOMPARE(movingOff->isChecked(), movingOffBefore);

    effect->setCurrentIndex(effectBefore == 2 ? 1 : 2);
    QCOMPARE(effect->currentIndex(), effectBefore);

    // The colour buttons ask first: one notice each, the colour stays.
    const int red = light.Box("RSpinBox")->value();
    light.fixture.hub.clear();
    // Picks a button with room to move: at 0 a step down would change nothing, so red is stepped
    // up there and down everywhere else.
    QTest::mouseClick(light.Button(red == 0 ? "AddR" : "ReduceR"), Qt::LeftButton);
    QCOMPARE(light.Box("RSpinBox")->value(), red);
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);
    QCOMPARE(light.fixture.MouseFlash(), flashBefore);

    // The next fill from a device image enables the slider again.
    light.page->SlotUpDataLightUILight(FlashDataSnapshot());
    QVERIFY(brightness->isEnabled());
}

void TstLightMouse::refusedColourIsTakenBack_data()
{
    QTest::addColumn<QString>("control"); // a colour box, or a preset swatch
    QTest::newRow("red box") << "RSpinBox";
    QTest::newRow("preset swatch") << "toolButtonColorA";
}

// The mouse answers, but no session takes the image: the boxes show the colour it holds.
void TstLightMouse::refusedColourIsTakenBack()
{
    QFETCH(QString, control);
    LightPage light;
    QVERIFY(light.Open());
    light.Combo("LightMod")->setCurrentIndex(2); // a mode with colours
    light.Box("RSpinBox")->setValue(0);
    light.Box("GSpinBox")->setValue(0);
    light.Box("BSpinBox")->setValue(255);
    const FlashDataMap before = light.fixture.MouseRecord();
    // Makes sure the blue reached the mouse while a session was still open; the later comparison
    // with 0, 0, 255 rests on it.
    QCOMPARE(QList<int>({before.MouseLightRed, before.MouseLightGreen, before.MouseLightBlue}),
             QList<int>({0, 0, 255}));
    // Ends the session but leaves the simulated mouse online, which sets this case apart from
    // offlineChangesAreTakenBack(). It has to follow the setup, whose writes need the session.
    UsbServer_Exit();
    light.fixture.hub.clear();

    if (control == QLatin1String("RSpinBox"))
        light.Box("RSpinBox")->setValue(128);
    else
        QTest::mouseClick(light.Button(qPrintable(control)), Qt::LeftButton);

    const QList<int> shown{light.Box("RSpinBox")->value(), light.Box("GSpinBox")->value(),
                           light.Box("BSpinBox")->value()};
    QCOMPARE(shown, QList<int>({0, 0, 255}));
    // The count is left open here; refusedWriteStopsTheColour() pins it to exactly one for a write
    // refused by the mouse.
    QVERIFY(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")) >= 1);
    QCOMPARE(light.fixture.MouseRecord().MouseLightRed, quint8(0));
}

void TstLightMouse::refusedWriteStopsTheColour_data()
{
    QTest::addColumn<bool>("board");      // the colour board, or the white preset swatch
    QTest::addColumn<int>("refused");     // which of the three writes the mouse refuses
    QTest::addColumn<QList<int>>("held"); // the colour the mouse holds then

    for (const bool board : {false, true}) {
        // New red and green for each source: 12 and 34 match the fake screen's colour, 255 is the
        // white swatch. New blue needs no constant, since no row lets the blue write through.
        const int c = board ? 12 : 255, g = board ? 34 : 255;
        const char* control = board ? "colour board" : "preset";
        QTest::addRow("%s, red refused", control) << board << 1 << QList<int>{10, 20, 30};
        // With the second write refused, red is already new while green and blue keep the setup's
        // 20 and 30.
        QTest::addRow("%s, green refused", control) << board << 2 << QList<int>{c, 20, 30};
        QTest::addRow("%s, blue refused", control) << board << 3 << QList<int>{c, g, 30};
    }
}

// A preset or a sampled colour sets red, green and blue in turn, one write each. The first
// write the mouse refuses ends it: no later write mixes the new value of a box with the
// others as the mouse holds them, and the boxes show the colour the mouse holds.
void TstLightMouse::refusedWriteStopsTheColour()
{
    QFETCH(bool, board);
    QFETCH(int, refused);
    QFETCH(QList<int>, held);
    LightPage light;
    QVERIFY(light.Open());
    light.Combo("LightMod")->setCurrentIndex(2); // a mode with colours
    // All three values differ from both new colours. An unchanged component is not written, so
    // only then is the first write red, the second green and the third blue.
    light.Box("RSpinBox")->setValue(10);
    light.Box("GSpinBox")->setValue(20);
    light.Box("BSpinBox")->setValue(30);
    FakeScreen screen(QColor(12, 34, 56));
    ScreenSeam seam(&screen);
    // Drops the setup's own writes and notices, so the counts at the end belong to the one action.
    light.fixture.ClearCallLog();
    light.fixture.hub.clear();

    // Armed only after the setup, so that the count to the refused write starts with the red of
    // the new colour.
    PageFixture::RefuseWrite(PageFixture::Mouse, refused);
    if (board) {
        QTest::mousePress(light.Get<QWidget>("FrameMouseLight"), Qt::LeftButton, {},
                          light.Get<QLabel>("label_7")->geometry().center());
    } else {
        QTest::mouseClick(light.Button("toolButtonColorK"), Qt::LeftButton);
    }
    QVERIFY(hidusb::SimBus::waitIdle(3000));

    const FlashDataMap after = light.fixture.MouseRecord();
    QCOMPARE(QList<int>({after.MouseLightRed, after.MouseLightGreen, after.MouseLightBlue}), held);
    QCOMPARE(
        QList<int>({light.Box("RSpinBox")->value(), light.Box("GSpinBox")->value(), light.Box("BSpinBox")->value()}),
        held);
    // The preview must be repainted with the held colour as well, not left on the one that was
    // asked for.
    QVERIFY(light.Get<QLabel>("labelPreView")
                ->styleSheet()
                .contains(QStringLiteral("rgb(%1,%2,%3)").arg(held[0]).arg(held[1]).arg(held[2])));
    // The accepted writes plus the refused one: with green refused, red and green make 2 calls and
    // blue is never tried.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), refused);
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);
}

void TstLightMouse::presetWritesOnlyChangedComponents()
{
    LightPage light;
    QVERIFY(light.Open());
    light.Combo("LightMod")->setCurrentIndex(2);
    // Blue to the red preset changes two components and leaves green at 0, so a write for green
    // would show up as a third call.
    light.Box("RSpinBox")->setValue(0);
    light.Box("GSpinBox")->setValue(0);
    light.Box("BSpinBox")->setValue(255);
    light.fixture.ClearCallLog();
    QTest::mouseClick(light.Button("toolButtonColorA"), Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 2); // red, then blue
    const FlashDataMap after = light.fixture.MouseRecord();
    QCOMPARE(QList<int>({after.MouseLightRed, after.MouseLightGreen, after.MouseLightBlue}), QList<int>({255, 0, 0}));

    light.fixture.ClearCallLog();
    QTest::mouseClick(light.Button("toolButtonColorA"), Qt::LeftButton);
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QTest::mouseClick(light.Button("AddR"), Qt::LeftButton); // at 255 already
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
}

void TstLightMouse::colourBoardSamplesTheScreen()
{
    LightPage light;
    QVERIFY(light.Open());
    auto* panel = light.Get<QWidget>("FrameMouseLight");
    auto* board = light.Get<QLabel>("label_7");
    FakeScreen screen(QColor(12, 34, 56));
    ScreenSeam seam(&screen);

    QTest::mousePress(panel, Qt::LeftButton, {}, board->geometry().center());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    // One press makes one grab: the three components come from a single sample, not from one grab
    // each.
    QCOMPARE(screen.asked.size(), 1);
    const FlashDataMap after = light.fixture.MouseRecord();
    QCOMPARE(QList<int>({after.MouseLightRed, after.MouseLightGreen, after.MouseLightBlue}), QList<int>({12, 34, 56}));
    QCOMPARE(light.Box("GSpinBox")->value(), 34);
    QVERIFY(light.Get<QLabel>("labelPreView")->styleSheet().contains("rgb(12,34,56)"));

    // Outside the board nothing is sampled; a grab without a pixel leaves the colour.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(screen.asked.size(), 1);
    FakeScreen blind{QColor()};
    // Takes the place of the first screen. At the end of the test both seams are undone before
    // either screen is destroyed.
    ScreenSeam blindSeam(&blind);
    QTest::mousePress(panel, Qt::LeftButton, {}, board->geometry().center());
    QCOMPARE(blind.asked.size(), 1);
    QCOMPARE(light.Box("RSpinBox")->value(), 12);

    // Offline: the notice, no grab.
    light.fixture.SetMouseOnline(false);
    light.fixture.hub.clear();
    QTest::mousePress(panel, Qt::LeftButton, {}, board->geometry().center());
    // Still the one grab from the press before, so the offline check comes ahead of the sampling.
    QCOMPARE(blind.asked.size(), 1);
    QCOMPARE(light.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstLightMouse)
#include "tst_light_mouse.moc"
