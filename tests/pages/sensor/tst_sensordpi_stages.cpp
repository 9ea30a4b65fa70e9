// The DPI stage editor's stages against the simulated mouse: how a fill shows the
// image, choosing the current stage by click and by marker drag, the stage count, an
// offline mouse, and stage values out of range from an image.

#include "SensorDpiFixture.h"

#include "device/GlobalState.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cstring>
#include <mutex>

namespace {
// Delivers the event straight to `target` before returning, with no search for the child under the
// pointer, so the panel gets it even where a child covers the spot. `pos` is in the target's own
// coordinates. `button` is the one that changed and `buttons` are those held after the event.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Press on the marker, move to `x` and release there, as a user drags it.
void DragMarker(SensorDPI* panel, QPoint from, int x)
{
    SendMouse(panel, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, so the left one appears only among those held. The release below
    // is the reverse: it names the left button and holds none.
    SendMouse(panel, QEvent::MouseMove, QPoint(x, from.y()), Qt::NoButton, Qt::LeftButton);
    SendMouse(panel, QEvent::MouseButtonRelease, QPoint(x, from.y()), Qt::LeftButton, Qt::NoButton);
}
} // namespace

// Runs the DPI stage editor against the simulated mouse. Except for construction(), each test
// builds its own SensorDpiFixture and checks `opened` first, since nothing after it means anything
// without a session. It then clicks, drags or changes the count, and compares three things: what
// the panel shows, what the mouse holds and how many writes were sent. Stages count from 0. The
// tests start from the factory image: four stages of 900, 1700, 3300 and 6500 DPI, with stage 1
// current.
class SensorDpiStagesTest : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void fillShowsTheImageAndWritesNothing();
    void clickChoosesTheStage_data();
    void clickChoosesTheStage();
    void clickOnTheCurrentStageWritesNothing();
    void offlineClickKeepsTheStage();
    void clickOnAReportedStageShowsIt();
    void drag_data();
    void drag();
    void offlinePressStartsNoDrag();
    void clickAnywhereOnTheColourBarOpensTheColours_data();
    void clickAnywhereOnTheColourBarOpensTheColours();
    void markerShowsItsHoverPicture();
    void dragStartsAnywhereOnTheMarker_data();
    void dragStartsAnywhereOnTheMarker();
    void raisingTheCountWritesOnlyTheCount();
    void loweringTheCountKeepsTheCurrentStage();
    void offlineCountGoesBack();
    void countTheMouseDoesNotTakeGoesBack_data();
    void countTheMouseDoesNotTakeGoesBack();
    void refusedWriteEndsALoweredCount_data();
    void refusedWriteEndsALoweredCount();
    void stageValuesOutOfRangeAreIgnored();
};

void SensorDpiStagesTest::construction()
{
    // Declared before the panel so that it is destroyed after it. No session is opened here, so
    // the panel shows its own defaults and no image.
    kvtest::PageFixture page;
    SensorDPI panel;
    QCOMPARE(panel.CurrentStageIndex(), 1);
    QCOMPARE(panel.StageCountValue(), 1);
    // Before a fill the marker stands at x 103, which is not the slot of any stage it will mark:
    // slot 1 is at x 118.
    QCOMPARE(panel.findChild<QLabel*>("label_8")->pos(), QPoint(103, 154));
    QCOMPARE(panel.MarkerSlot(5), QPoint(483, 154));
    QCOMPARE(panel.MarkerSlot(4), QPoint(391, 154));
    for (QAbstractButton* button : panel.findChildren<QAbstractButton*>())
        QVERIFY(!button->isChecked());
    // isHidden() reads the widget's own flag, so this holds although the panel itself is never
    // shown.
    for (const char* hidden : {"horizontalSliderY", "spinBoxY", "LabelX", "LabelY", "ReduceLevelY", "AddLevelY",
                               "SameXY", "XYLabel", "XYOpen"})
        QVERIFY2(panel.findChild<QWidget*>(hidden)->isHidden(), hidden);
    auto* spinA = panel.findChild<QSpinBox*>("spinBoxA");
    QVERIFY(!spinA->isEnabled() && spinA->isReadOnly());
    // The Y spin box is hidden but stays enabled, unlike the A one.
    QVERIFY(panel.findChild<QSpinBox*>("spinBoxY")->isEnabled());
    QVERIFY(panel.findChild<QToolButton*>("PurpleButtonA")->styleSheet().contains("background-color: rgb(255, 0, 0)"));
    QCOMPARE(panel.findChild<QToolButton*>("YellowButton")->geometry(), QRect(288, 99, 54, 56));
    QCOMPARE(panel.findChild<QSlider*>("horizontalSliderC")->pos(), QPoint(18, 56));
    QCOMPARE(panel.StageColor(6), QStringLiteral("159,0,0"));
}

void SensorDpiStagesTest::fillShowsTheImageAndWritesNothing()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    const QStringList grades{"900", "1700", "3300", "6500", "9700", "12900", "16100", "20100"};
    // All eight buttons get their value from the image, also those beyond the stage count, which
    // are only hidden.
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(f.ValueButton(k)->text(), grades[k]);
        QCOMPARE(f.ValueButton(k)->isHidden(), k >= 4); // the factory image has four stages
    }
    QVERIFY(f.ValueButton(1)->isChecked());
    // The current stage's button grows by 7 pixels on each side: 54 x 56 at (106, 99) becomes 68 x
    // 70 at (99, 92).
    QCOMPARE(f.ValueButton(1)->geometry(), QRect(106 - 7, 99 - 7, 68, 70));
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(1));
    QCOMPARE(f.Child<QSlider>("horizontalSliderC")->value(), 1700);
    QCOMPARE(f.panel->StageColor(2), QStringLiteral("0,0,255"));
    QVERIFY(f.ColourButton(1)->styleSheet().contains("MaxB.png"));

    // Filling sets the same controls a user would, so it must not be taken for an edit: the
    // summary is told the DPI, but nothing goes back to the mouse.
    f.Fill(f.page.MouseRecord());
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(f.AddSensorEvents(), QStringList{"SigAddSensor(1700)"});
}

void SensorDpiStagesTest::clickChoosesTheStage_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("dpi");
    // Stage 1 is missing because it is already current; clickOnTheCurrentStageWritesNothing()
    // covers it.
    QTest::newRow("first") << 0 << 900;
    QTest::newRow("third") << 2 << 3300;
    QTest::newRow("fourth") << 3 << 6500;
}

void SensorDpiStagesTest::clickChoosesTheStage()
{
    QFETCH(int, stage);
    QFETCH(int, dpi);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    QTest::mouseClick(f.ValueButton(stage), Qt::LeftButton);
    QCOMPARE(f.MouseCurrentStage(), stage);
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.AddSensorEvents(), QStringList{QStringLiteral("SigAddSensor(%1)").arg(dpi)});
    QCOMPARE(f.panel->CurrentStageIndex(), stage);
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(stage));
    QVERIFY(f.ColourButton(stage)->isChecked());
    QCOMPARE(f.Child<QSlider>("horizontalSliderC")->value(), dpi);
    // The stage that was current shrinks back to its plain size.
    QCOMPARE(f.ValueButton(1)->geometry(), QRect(106, 99, 54, 56));
}

void SensorDpiStagesTest::clickOnTheCurrentStageWritesNothing()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    QTest::mouseClick(f.ValueButton(1), Qt::LeftButton);
    QCOMPARE(f.Sends(), 0);
    // A click on a checkable button could also uncheck it, so the check mark has to survive.
    QVERIFY(f.ValueButton(1)->isChecked());
    QVERIFY(f.AddSensorEvents().isEmpty());
}

void SensorDpiStagesTest::clickOnAReportedStageShowsIt()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    FlashDataMap image = f.page.MouseRecord();
    // Only this copy of the record names stage 3. The fill alone must make it the panel's current
    // stage, so that the click below finds nothing to change.
    image.CurrentDpiStage = 3;
    f.Fill(image);
    // Drops what the fill logged, so that Sends() counts the click alone.
    f.Clear();
    QTest::mouseClick(f.ValueButton(3), Qt::LeftButton);
    QCOMPARE(f.Sends(), 0);
    QVERIFY(f.ValueButton(3)->isChecked());
    QCOMPARE(f.ValueButton(3)->geometry(), QRect(288 - 7, 99 - 7, 68, 70));
    QCOMPARE(f.ValueButton(1)->geometry(), QRect(106, 99, 54, 56));
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(3));
    QCOMPARE(f.Child<QSlider>("horizontalSliderC")->value(), 6500);
}

void SensorDpiStagesTest::offlineClickKeepsTheStage()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // The whole flash is kept for comparison, so a stray write to any part of it would show.
    const QByteArray before = f.page.MouseFlash();
    f.page.SetMouseOnline(false);
    f.Clear();
    QTest::mouseClick(f.ValueButton(3), Qt::LeftButton);
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(f.OfflineNotices(), 1);
    QCOMPARE(f.page.MouseFlash(), before);
    QCOMPARE(f.panel->CurrentStageIndex(), 1);
    QVERIFY(f.ValueButton(1)->isChecked());
    // A checkable button checks itself when clicked, before the panel can refuse the choice, so
    // the check has to be handed back to stage 1.
    QVERIFY(!f.ValueButton(3)->isChecked());
    QCOMPARE(f.ValueButton(3)->geometry(), QRect(288, 99, 54, 56));
    // The program's own copy of the record must not run ahead of the mouse either.
    QCOMPARE(FlashDataSnapshot().CurrentDpiStage, 1);
}

void SensorDpiStagesTest::drag_data()
{
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QStringList>("shown");

    // From stage 1 (marker slot x 118), four stages shown (release limit x 342).
    QTest::newRow("one to the right") << 220 << 2 << 2 << QStringList{"SigAddSensor(3300)"};
    QTest::newRow("one to the left") << 30 << 0 << 2 << QStringList{"SigAddSensor(900)"};
    QTest::newRow("two to the right") << 300 << 3 << 2 << QStringList{"SigAddSensor(6500)"};
    // 268 lies between the releases that choose stage 2 (220) and stage 3 (300) and belongs to
    // neither, so the marker returns to stage 1 without a write.
    QTest::newRow("between windows") << 268 << 1 << 0 << QStringList();
    // 400 is past the limit of 342. The stage stays 1 and the summary hears nothing, yet one write
    // is expected, unlike at 710.
    QTest::newRow("beyond the shown stages") << 400 << 1 << 1 << QStringList();
    QTest::newRow("past the panel edge") << 710 << 1 << 0 << QStringList();
}

void SensorDpiStagesTest::drag()
{
    QFETCH(int, releaseX);
    QFETCH(int, stage);
    QFETCH(int, sends);
    QFETCH(QStringList, shown);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // The marker's top left is at (118, 154), so the press lands 12 pixels right of it and 11
    // below.
    DragMarker(f.panel.get(), QPoint(130, 165), releaseX);
    QCOMPARE(f.Sends(), sends);
    QCOMPARE(f.MouseCurrentStage(), stage);
    QCOMPARE(f.panel->CurrentStageIndex(), stage);
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(stage));
    QCOMPARE(f.AddSensorEvents(), shown);
}

void SensorDpiStagesTest::offlinePressStartsNoDrag()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    f.page.SetMouseOnline(false);
    f.Clear();
    // With the mouse online this same drag chooses stage 2, so an unmoved marker shows that the
    // press was turned down.
    DragMarker(f.panel.get(), QPoint(130, 165), 220);
    // One notice for the whole drag: the move and the release must not repeat it.
    QCOMPARE(f.OfflineNotices(), 1);
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(1));
    QCOMPARE(f.panel->CurrentStageIndex(), 1);
}

// The marker stands over the lower part of the current stage's colour bar: a left click
// there is the bar's, as everywhere else on it, and opens the colour choice; it writes
// nothing. The bar answers no other button, and neither does the marker on its behalf.
void SensorDpiStagesTest::clickAnywhereOnTheColourBarOpensTheColours_data()
{
    QTest::addColumn<bool>("underTheMarker");
    QTest::addColumn<int>("buttonValue"); // a Qt::MouseButton
    QTest::newRow("left, under the marker") << true << int(Qt::LeftButton);
    QTest::newRow("left, beside the marker") << false << int(Qt::LeftButton);
    QTest::newRow("right, under the marker") << true << int(Qt::RightButton);
    QTest::newRow("middle, under the marker") << true << int(Qt::MiddleButton);
    QTest::newRow("right, beside the marker") << false << int(Qt::RightButton);
}

void SensorDpiStagesTest::clickAnywhereOnTheColourBarOpensTheColours()
{
    QFETCH(bool, underTheMarker);
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    QToolButton* bar = f.ColourButton(1);
    auto* marker = f.Child<QLabel>("label_8");
    // The part of the bar that the marker covers. It must not be empty, or its centre would be no
    // usable click point.
    const QRect overlap = bar->geometry() & marker->geometry();
    QVERIFY(!overlap.isEmpty());
    // Both points have the same height. The one beside the marker is 3 pixels inside the bar's
    // left edge.
    const QPoint at = underTheMarker ? overlap.center() : QPoint(bar->geometry().left() + 3, overlap.center().y());
    // Makes sure that the click meets the widget the row means; otherwise a layout change could
    // let the test pass for the wrong reason.
    QCOMPARE(f.panel->childAt(at), underTheMarker ? static_cast<QWidget*>(marker) : bar);
    // The colour dialog is made by the first click on a colour bar.
    QVERIFY(!f.panel->findChild<QColorDialog*>());
    // Through the window, as the pointer's click arrives.
    QTest::mouseClick(f.panel->windowHandle(), button, Qt::NoModifier, at);
    // The dialog may appear only after events have been processed, so it is polled for. It is
    // hidden again so that it does not stay open over the panel.
    if (button == Qt::LeftButton) {
        QTRY_VERIFY(f.panel->findChild<QColorDialog*>() && f.panel->findChild<QColorDialog*>()->isVisible());
        f.panel->findChild<QColorDialog*>()->hide();
    } else {
        // That something does not happen cannot be polled for, so a wrongly opened dialog gets 50
        // ms to appear.
        QTest::qWait(50);
        QVERIFY(!f.panel->findChild<QColorDialog*>());
        // A press handed on to the bar without its release would leave it looking pressed.
        QVERIFY(!bar->isDown());
    }
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(marker->pos(), f.panel->MarkerSlot(1));
    QCOMPARE(f.panel->CurrentStageIndex(), 1);
}

// Under the pointer the marker shows its hover picture.
void SensorDpiStagesTest::markerShowsItsHoverPicture()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    auto* marker = f.Child<QLabel>("label_8");
    // Parks the pointer in a corner first, since a pointer already on the marker would make the
    // hover picture the reference.
    QTest::mouseMove(f.panel->windowHandle(), QPoint(5, 5));
    QTRY_VERIFY(!marker->underMouse());
    const QImage plain = marker->grab().toImage();
    QTest::mouseMove(f.panel->windowHandle(), marker->geometry().center());
    QTRY_VERIFY(marker->underMouse());
    // Compares rendered pixels, so it holds for any hover picture that differs. The polling leaves
    // time for the repaint.
    QTRY_VERIFY(marker->grab().toImage() != plain);
    QTest::mouseMove(f.panel->windowHandle(), QPoint(5, 5));
    QTRY_COMPARE(marker->grab().toImage(), plain);
}

// A drag may begin on any part of the marker, its strip over the colour bar included.
void SensorDpiStagesTest::dragStartsAnywhereOnTheMarker_data()
{
    QTest::addColumn<QPoint>("grip"); // from the marker's top left
    // With the marker at (118, 154) this grip presses at (133, 157), the strip where a plain click
    // would open the colours.
    QTest::newRow("over the colour bar") << QPoint(15, 3);
    QTest::newRow("middle") << QPoint(15, 15);
    QTest::newRow("bottom corner") << QPoint(28, 28);
}

void SensorDpiStagesTest::dragStartsAnywhereOnTheMarker()
{
    QFETCH(QPoint, grip);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    auto* marker = f.Child<QLabel>("label_8");
    QWindow* window = f.panel->windowHandle();
    const QPoint from = marker->pos() + grip;
    // Neighbouring slots here are about 91 pixels apart, so the same grip on stage 2 is 91 further
    // right: x 133 goes to 224.
    const QPoint to = from + QPoint(91, 0); // one stage to the right
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Moves in quarters, as a pointer would, and not in one jump. Multiplying before dividing
    // makes the last step end exactly on `to`.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    QTRY_COMPARE(f.panel->CurrentStageIndex(), 2);
    QCOMPARE(f.MouseCurrentStage(), 2);
    QCOMPARE(marker->pos(), f.panel->MarkerSlot(2));
    // The dialog is made on demand, so either none exists or it is hidden. A drag begun over the
    // bar must not also count as a click on it.
    const QColorDialog* colours = f.panel->findChild<QColorDialog*>();
    QVERIFY(!colours || !colours->isVisible());
}

void SensorDpiStagesTest::raisingTheCountWritesOnlyTheCount()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // The bytes of the first two stages, to show that a raised count leaves the stage data alone.
    const QByteArray stages = f.StageBytes(0) + f.StageBytes(1);
    // The combo's index is the count less one: index 5 asks for six stages.
    f.Child<QComboBox>("ChooseEvent")->setCurrentIndex(5);
    QCOMPARE(f.MouseStageCount(), 6);
    QCOMPARE(f.MouseCurrentStage(), 1);
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.StageBytes(0) + f.StageBytes(1), stages);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(f.ValueButton(k)->isHidden(), k > 5);
    QCOMPARE(f.panel->AcceptedStageCountIndex(), 5);
}

void SensorDpiStagesTest::loweringTheCountKeepsTheCurrentStage()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // Makes stage 3 current, which a count of two would cut off.
    QTest::mouseClick(f.ValueButton(3), Qt::LeftButton);
    const QByteArray stage1 = f.StageBytes(1);
    const QByteArray stage3 = f.StageBytes(3);
    f.Clear();
    // Index 1 keeps stages 0 and 1. Stage 3 would be lost, so it trades places with stage 1, the
    // last one kept, and the user goes on with the same DPI.
    f.Child<QComboBox>("ChooseEvent")->setCurrentIndex(1);
    QCOMPARE(f.MouseStageCount(), 2);
    QCOMPARE(f.MouseCurrentStage(), 1);
    QCOMPARE(f.StageBytes(1), stage3);
    QCOMPARE(f.StageBytes(3), stage1);
    // The stage write, the exchange and the count write.
    QCOMPARE(f.Sends(), 3);
    // The current stage's number changes from 3 to 1, but its DPI is still 6500, and that is what
    // the summary is told.
    QCOMPARE(f.AddSensorEvents(), QStringList{"SigAddSensor(6500)"});
    QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("6500"));
    QCOMPARE(f.ValueButton(3)->text(), QStringLiteral("1700"));
    // The colour moves with the DPI value: yellow comes to stage 1 and green goes to stage 3.
    QCOMPARE(f.panel->StageColor(1), QStringLiteral("255,255,0"));
    QCOMPARE(f.panel->StageColor(3), QStringLiteral("0,255,0"));
    QCOMPARE(f.panel->CurrentStageIndex(), 1);
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(1));
    QVERIFY(f.ValueButton(3)->isHidden());
}

void SensorDpiStagesTest::offlineCountGoesBack()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    const QByteArray before = f.page.MouseFlash();
    f.page.SetMouseOnline(false);
    f.Clear();
    f.Child<QComboBox>("ChooseEvent")->setCurrentIndex(5);
    // The combo has already taken the new index when the panel hears of it, so the panel must set
    // it back to 3, for four stages.
    QCOMPARE(f.Child<QComboBox>("ChooseEvent")->currentIndex(), 3);
    // Setting the combo back changes its index again, and that must not raise a second notice.
    QCOMPARE(f.OfflineNotices(), 1);
    QCOMPARE(f.Sends(), 0);
    QCOMPARE(f.page.MouseFlash(), before);
    QVERIFY(f.ValueButton(4)->isHidden());
    QCOMPARE(FlashDataSnapshot().DpiStageCount, 4);
}

void SensorDpiStagesTest::countTheMouseDoesNotTakeGoesBack_data()
{
    QTest::addColumn<bool>("dataRead"); // the session's first image of the mouse is in
    QTest::newRow("write refused") << true;
    QTest::newRow("mouse's data not read yet") << false;
}

// A raised count the mouse answers for but does not take is told, and the panel shows the
// count the mouse holds.
void SensorDpiStagesTest::countTheMouseDoesNotTakeGoesBack()
{
    QFETCH(bool, dataRead);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    const QByteArray before = f.page.MouseFlash();
    f.Clear();
    if (dataRead) {
        // The mouse stays online and turns down the first write only.
        kvtest::PageFixture::RefuseWrite(kvtest::PageFixture::Mouse, 1);
    } else {
        // The lock ends with this block. It must be released before the combo changes, because
        // std::mutex is not recursive and code run by the change may need it on this same thread.
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        g_flashDataRead = false;
    }
    f.Child<QComboBox>("ChooseEvent")->setCurrentIndex(5);
    QCOMPARE(f.Child<QComboBox>("ChooseEvent")->currentIndex(), 3);
    QCOMPARE(f.panel->AcceptedStageCountIndex(), 3);
    // A refused write and unread data are told by the same notice as an offline mouse.
    QCOMPARE(f.OfflineNotices(), 1);
    QCOMPARE(f.page.MouseFlash(), before);
    QCOMPARE(FlashDataSnapshot().DpiStageCount, 4);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(f.ValueButton(k)->isHidden(), k > 3);
}

void SensorDpiStagesTest::refusedWriteEndsALoweredCount_data()
{
    QTest::addColumn<int>("refused"); // 1: the current stage's write, 2: the exchange
    QTest::addColumn<int>("held");    // the current stage the mouse holds then
    // The current stage is written first, from 3 to 1. If that is refused the mouse still holds 3;
    // if only the exchange is refused, the mouse has already moved to 1.
    QTest::newRow("current stage refused") << 1 << 3;
    QTest::newRow("exchange refused") << 2 << 1;
}

// A lowered count reaches the mouse in up to three writes; the first one it refuses ends
// it: no count is sent for stages the mouse did not exchange, and the panel shows the
// stages, the current stage and the count the mouse holds.
void SensorDpiStagesTest::refusedWriteEndsALoweredCount()
{
    QFETCH(int, refused);
    QFETCH(int, held);
    SensorDpiFixture f;
    QVERIFY(f.opened);
    // As in loweringTheCountKeepsTheCurrentStage(), stage 3 has to be current so that lowering the
    // count needs all three writes.
    QTest::mouseClick(f.ValueButton(3), Qt::LeftButton);
    const QByteArray stage1 = f.StageBytes(1);
    const QByteArray stage3 = f.StageBytes(3);
    f.Clear();
    kvtest::PageFixture::RefuseWrite(kvtest::PageFixture::Mouse, refused);

    f.Child<QComboBox>("ChooseEvent")->setCurrentIndex(1);

    // The refused write counts as sent and must be the last: 1 or 2 sends, never the 3 of a full
    // change.
    QCOMPARE(f.Sends(), refused);
    QCOMPARE(f.OfflineNotices(), 1);
    QCOMPARE(f.MouseStageCount(), 4);
    QCOMPARE(f.MouseCurrentStage(), held);
    // Neither stage may hold the other's data, since half an exchange would lose one of them.
    QCOMPARE(f.StageBytes(1), stage1);
    QCOMPARE(f.StageBytes(3), stage3);
    QCOMPARE(f.Child<QComboBox>("ChooseEvent")->currentIndex(), 3);
    QCOMPARE(f.panel->AcceptedStageCountIndex(), 3);
    QCOMPARE(f.panel->StageCountValue(), 4);
    QCOMPARE(f.ValueButton(1)->text(), QStringLiteral("1700"));
    QCOMPARE(f.ValueButton(3)->text(), QStringLiteral("6500"));
    QCOMPARE(f.panel->StageColor(1), QStringLiteral("0,255,0"));
    QCOMPARE(f.panel->StageColor(3), QStringLiteral("255,255,0"));
    QVERIFY(!f.ValueButton(3)->isHidden());
    // The panel follows the mouse and not the earlier choice. With the exchange refused it shows
    // stage 1 at 1700 DPI, although the user had picked 6500.
    QCOMPARE(f.panel->CurrentStageIndex(), held);
    QVERIFY(f.ValueButton(held)->isChecked());
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(held));
}

void SensorDpiStagesTest::stageValuesOutOfRangeAreIgnored()
{
    SensorDpiFixture f;
    QVERIFY(f.opened);
    FlashDataMap image = f.page.MouseRecord();
    // Neither value fits eight stages, so the fill must keep the current stage at 1 and the count
    // at 4.
    image.CurrentDpiStage = 200;
    image.DpiStageCount = 0;
    f.Fill(image);
    f.panel->SetCurrentStage(8);
    f.panel->SetCurrentStage(-1);
    // SetStageCount() takes a count and SetStageCountIndex() an index, so the first value past the
    // end is 9 for one and 8 for the other.
    f.panel->SetStageCount(9);
    f.panel->SetStageCountIndex(8);
    f.panel->SetStageCountIndex(-1);
    // 0 must leave the marker where it is, although for SetCurrentStage() 0 is the first stage.
    f.panel->MoveStageMarker(0);
    f.panel->MoveStageMarker(9);
    f.panel->HighlightColorButton(8);
    f.panel->SelectStage(8);
    QCOMPARE(f.panel->CurrentStageIndex(), 1);
    QCOMPARE(f.panel->StageCountValue(), 4);
    QCOMPARE(f.panel->AcceptedStageCountIndex(), 3);
    QCOMPARE(f.Child<QLabel>("label_8")->pos(), f.panel->MarkerSlot(1));
    QCOMPARE(f.Sends(), 0);

    // The editor still works on stages it has.
    f.Clear();
    // The ignored values must leave no trace: a normal click still makes exactly one write.
    QTest::mouseClick(f.ValueButton(2), Qt::LeftButton);
    QCOMPARE(f.MouseCurrentStage(), 2);
    QCOMPARE(f.Sends(), 1);
}

// Widgets need a QApplication and its event loop, which this macro sets up, unlike the appless one
// used for the plain rules.
QTEST_MAIN(SensorDpiStagesTest)
#include "tst_sensordpi_stages.moc"
