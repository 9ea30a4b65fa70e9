// The lighting editor dialog works on its own controls only: the mode shows and hides
// the slider and colour groups, the colour buttons, presets and colour board set the
// three boxes and the preview, and nothing reaches the simulated mouse. The settings
// page builds one and never shows it.

#include "DormantFixture.h"
#include "SessionSteps.h"

#include "device/PostMsg.h"
#include "dormant/LightModeSet.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/FixedScreenMetrics.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

using namespace dormanttest;

namespace {

// ColourShown walks this list and compares its count with the list's length, so a name taken out
// of it simply stops being checked. The preset row is represented by four of its buttons, A, G, H
// and N.
const char* const ColourSection[] = {"label_6",
                                     "label_7",
                                     "label_8",
                                     "labelPreView",
                                     "label_11",
                                     "label_10",
                                     "label_12",
                                     "RSpinBox",
                                     "GSpinBox",
                                     "BSpinBox",
                                     "AddR",
                                     "AddG",
                                     "AddB",
                                     "ReduceR",
                                     "ReduceG",
                                     "ReduceB",
                                     "label_13",
                                     "toolButtonColorA",
                                     "toolButtonColorG",
                                     "toolButtonColorH",
                                     "toolButtonColorN"};

// Tests compare the whole style sheet as one string, so the spacing counts too, including the
// double space before the border's rgb. Each arg call fills the lowest numbered placeholder left,
// which makes the call order red, green, blue: 12, 34, 56 gives rgb(12,34,56).
QString PreviewSheet(int red, int green, int blue)
{
    return QStringLiteral("QLabel{background-color: rgb(%1,%2,%3);border: 2px solid  rgb(220,220,220);}")
        .arg(red)
        .arg(green)
        .arg(blue);
}

// Owns a fresh dialog for one test and reaches its controls by object name, so renaming a control
// in the dialog breaks the lookups here.
struct Editor {
    LightModeSet dialog;

    // The type defaults to QWidget because visibility, geometry and focus checks need nothing more
    // specific; callers name a type when they read a value from the control.
    template <typename T = QWidget>
    T* Get(const char* name) const
    {
        return Child<T>(&dialog, name);
    }
    // isVisibleTo asks whether the widget would show if the dialog did. Most tests leave the
    // dialog hidden, where isVisible would answer false for every control.
    bool Shown(const char* name) const { return Get(name)->isVisibleTo(&dialog); }
    // Which of the colour section's widgets are shown: all, none, or a mixture (-1).
    int ColourShown() const
    {
        // Each shown widget adds one. With 20 of the 21 names shown the result is -1, which
        // matches neither expected value, so a half-switched section fails the comparison.
        int shown = 0;
        for (const char* name : ColourSection)
            shown += Shown(name);
        return shown == 0 ? 0 : shown == int(std::size(ColourSection)) ? 1 : -1;
    }
    // Reads the boxes in red, green, blue order, whether or not they are shown at the time.
    QList<int> Colour() const
    {
        return {Get<QSpinBox>("RSpinBox")->value(), Get<QSpinBox>("GSpinBox")->value(),
                Get<QSpinBox>("BSpinBox")->value()};
    }
    QString Preview() const { return Get<QLabel>("labelPreView")->styleSheet(); }
    void Click(const char* name) const { QTest::mouseClick(Get(name), Qt::LeftButton); }
    // Shows the dialog with the colour section, active so that focus can move.
    void ShowColours()
    {
        // Index 2 is one of the two modes that show the colour section; index 3 is the other.
        Get<QComboBox>("LightMod")->setCurrentIndex(2);
        dialog.show();
        dialog.activateWindow();
        // QVERIFY returns from this helper alone. A failure is recorded, but the calling test
        // carries on with its next statement.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

// Installs a substitute screen for the length of a scope. Declare it after the screen it points
// to, so that it is destroyed first and the instance is reset while that screen still exists. The
// destructor sets null instead of the previous screen, so the end of an inner seam does not bring
// an outer one back.
struct ScreenSeam {
    explicit ScreenSeam(platform::ScreenMetrics* screen) { platform::ScreenMetrics::setInstanceForTesting(screen); }
    ~ScreenSeam() { platform::ScreenMetrics::setInstanceForTesting(nullptr); }
};

} // namespace

// Each slot builds its own environment or fixture before its dialog. Locals are destroyed in
// reverse order, so the dialog is gone before the environment it was built in, and no slot relies
// on another having run.
class DormantLightModeSetTest : public QObject {
    Q_OBJECT
private slots:
    void builtClosed();
    void modeShowsGroups_data();
    void modeShowsGroups();
    void unknownModeChangesNothing();
    void presets_data();
    void presets();
    void plusMinusAndTyping();
    void focusLeavesTheBoxes();
    void colourBoardSamplesTheScreen();
    void closeButton();
    void writesNothing();
    void settingsPageHoldsOne();
};

// Checks the state straight after construction, before any mode change and without showing the
// dialog.
void DormantLightModeSetTest::builtClosed()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    QCOMPARE(editor.dialog.size(), QSize(638, 318));
    QCOMPARE(editor.dialog.windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(editor.dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* modes = editor.Get<QComboBox>("LightMod");
    QStringList items;
    // The order matters as much as the texts, because the item's index is the mode number that the
    // dialog acts on.
    for (int i = 0; i < modes->count(); ++i)
        items << modes->itemText(i);
    QCOMPARE(items, QStringList({"关闭", "彩色流动", "单色呼吸", "混色常亮", "霓虹", "混彩呼吸"}));
    QCOMPARE(modes->currentIndex(), 0);
    // With mode 0 the two sliders are hidden and a line is shown for each of them instead.
    QVERIFY(!editor.Shown("horizontalLight"));
    QVERIFY(!editor.Shown("horizontalSpeed"));
    QVERIFY(editor.Shown("line"));
    QVERIFY(editor.Shown("line_2"));
    QCOMPARE(editor.ColourShown(), 0);
    for (const char* name : {"label", "label_2", "label_3", "LightMod"})
        QVERIFY2(editor.Shown(name), name);
    // Every control lies on the frame, which covers the dialog.
    auto* frame = editor.Get("LightModeSetframe");
    QCOMPARE(frame->geometry(), QRect(0, 0, 638, 318));
    // Geometry is relative to the parent. As the frame starts at 0,0, the button's position is
    // also its position in the dialog: it ends at 578 across and 298 down, inside 638 by 318.
    QCOMPARE(editor.Get("toolButtonColorN")->parentWidget(), frame);
    QCOMPARE(editor.Get("toolButtonColorN")->geometry(), QRect(560, 280, 18, 18));
    // These checks look for the image name alone, so the rest of each style sheet may change
    // freely.
    QVERIFY(editor.Get("label_7")->styleSheet().contains("ColorBoard.png"));
    QVERIFY(editor.Preview().contains("PreviewColor.png"));
    QVERIFY(editor.Get("horizontalLight")->styleSheet().contains("ScreeInfo/Slider.png"));
    QVERIFY(editor.Get("CloseButton")->styleSheet().contains("CloseButton.png"));
}

// Brightness is offered in every mode but off. Mode 3 is steady and has no speed, and the colour
// section belongs to modes 2 and 3.
void DormantLightModeSetTest::modeShowsGroups_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("brightness");
    QTest::addColumn<bool>("speed");
    QTest::addColumn<bool>("colour");
    QTest::newRow("off") << 0 << false << false << false;
    QTest::newRow("colour flow") << 1 << true << true << false;
    QTest::newRow("single breathing") << 2 << true << true << true;
    QTest::newRow("mixed steady") << 3 << true << false << true;
    QTest::newRow("neon") << 4 << true << true << false;
    QTest::newRow("mixed breathing") << 5 << true << true << false;
}

void DormantLightModeSetTest::modeShowsGroups()
{
    QFETCH(int, mode);
    QFETCH(bool, brightness);
    QFETCH(bool, speed);
    QFETCH(bool, colour);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    auto* modes = editor.Get<QComboBox>("LightMod");
    // QComboBox emits currentIndexChanged only when the index really changes, and a new editor
    // already stands at 0. The row for mode 0 therefore goes to 2 and back, while the others leave
    // from 0.
    modes->setCurrentIndex(mode == 0 ? 2 : 0); // come from a different mode
    modes->setCurrentIndex(mode);
    QCOMPARE(editor.Shown("horizontalLight"), brightness);
    QCOMPARE(editor.Shown("line"), !brightness);
    QCOMPARE(editor.Shown("horizontalSpeed"), speed);
    QCOMPARE(editor.Shown("line_2"), !speed);
    // The flag becomes 1 or 0, so the -1 of a partly shown section fails for either expectation.
    QCOMPARE(editor.ColourShown(), int(colour));
    QVERIFY(editor.Shown("label_2"));
    QVERIFY(editor.Shown("label_3"));
}

void DormantLightModeSetTest::unknownModeChangesNothing()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    // Mode 3 leaves brightness and colour shown but speed hidden. An unknown mode that hid
    // everything or showed everything would therefore be noticed.
    editor.Get<QComboBox>("LightMod")->setCurrentIndex(3);
    // The box holds indexes 0 to 5, so 6 and 99 cannot be selected and the slot is called by name
    // instead. invokeMethod returns false if no slot of that name and signature exists, so a
    // rename fails here as well.
    for (int index : {6, -1, 99})
        QVERIFY(QMetaObject::invokeMethod(&editor.dialog, "on_LightMod_currentIndexChanged", Q_ARG(int, index)));
    QVERIFY(editor.Shown("horizontalLight"));
    QVERIFY(!editor.Shown("horizontalSpeed"));
    QCOMPARE(editor.ColourShown(), 1);
}

void DormantLightModeSetTest::presets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("colour");
    // The position in this list picks the button: entry 0 belongs to toolButtonColorA and entry 13
    // to toolButtonColorN. Inserting a colour shifts every later button.
    const QList<QList<int>> colours = {{255, 0, 0},     {0, 255, 255},  {0, 255, 0},    {255, 0, 255},  {255, 255, 0},
                                       {255, 80, 0},    {0, 0, 255},    {227, 0, 127},  {46, 166, 223}, {96, 25, 133},
                                       {255, 255, 255}, {139, 178, 36}, {255, 155, 51}, {208, 113, 173}};
    for (int p = 0; p < colours.size(); ++p) {
        const QString name = QStringLiteral("toolButtonColor") + QChar('A' + p);
        QTest::newRow(qPrintable(name)) << name << colours[p];
    }
}

void DormantLightModeSetTest::presets()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, colour);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    editor.ShowColours();
    // A spin box emits valueChanged only on a real change. No preset has 1, 2 or 3 in the matching
    // place, so each preset must change all three boxes and gives exactly three steps.
    editor.Get<QSpinBox>("RSpinBox")->setValue(1);
    editor.Get<QSpinBox>("GSpinBox")->setValue(2);
    editor.Get<QSpinBox>("BSpinBox")->setValue(3);
    // Holds the whole colour after each box change. For toolButtonColorC, which is 0, 255, 0, it
    // becomes 0,2,3 then 0,255,3 then 0,255,0. The connections are made after the boxes are set,
    // so the preparation is not recorded.
    QList<QList<int>> steps;
    for (const char* box : {"RSpinBox", "GSpinBox", "BSpinBox"})
        connect(editor.Get<QSpinBox>(box), qOverload<int>(&QSpinBox::valueChanged), &editor.dialog,
                [&] { steps << editor.Colour(); });
    editor.Click(qPrintable(button));
    QCOMPARE(editor.Colour(), colour);
    QCOMPARE(editor.Preview(), PreviewSheet(colour[0], colour[1], colour[2]));
    // Red, green and blue in turn.
    QCOMPARE(steps, QList<QList<int>>({{colour[0], 2, 3}, {colour[0], colour[1], 3}, colour}));
}

void DormantLightModeSetTest::plusMinusAndTyping()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    editor.ShowColours();
    // Starting at 254 lets the first click reach the upper limit and the second one meet it. Green
    // keeps the 0 of a new editor, so its reduce click meets the lower limit.
    editor.Get<QSpinBox>("RSpinBox")->setValue(254);
    editor.Get<QSpinBox>("BSpinBox")->setValue(10);
    editor.Click("AddR");
    editor.Click("AddR");    // at 255 already
    editor.Click("ReduceG"); // at 0 already
    editor.Click("ReduceB");
    // This has to follow ReduceG: in the other order green would go to 1 and back to 0, and the
    // lower limit would not be tested.
    editor.Click("AddG");
    QCOMPARE(editor.Colour(), QList<int>({255, 1, 9}));
    QCOMPARE(editor.Preview(), PreviewSheet(255, 1, 9));

    auto* green = editor.Get<QSpinBox>("GSpinBox");
    QTest::mouseClick(green, Qt::LeftButton);
    // The selection makes the first digit replace the 1 already there instead of joining it.
    green->selectAll();
    // The keys give 3, then 30, and 300 is refused because it exceeds 255. The preview follows
    // without Enter or a loss of focus.
    QTest::keyClicks(green, "300");
    QCOMPARE(green->value(), 30); // the third digit would leave the range
    QCOMPARE(editor.Preview(), PreviewSheet(255, 30, 9));
}

void DormantLightModeSetTest::focusLeavesTheBoxes()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    editor.ShowColours();
    auto* green = editor.Get<QSpinBox>("GSpinBox");
    QTest::mouseClick(green, Qt::LeftButton);
    // Focus must really be in the box first, or the later checks that it stays and that it leaves
    // would prove nothing.
    QVERIFY(green->hasFocus());
    // A press that reaches the dialog inside a box keeps the focus there.
    QTest::mousePress(&editor.dialog, Qt::LeftButton, {}, green->geometry().center());
    QVERIFY(green->hasFocus());
    QTest::mouseClick(editor.Get("label_8"), Qt::LeftButton); // empty space beside a caption
    for (const char* name : {"RSpinBox", "GSpinBox", "BSpinBox"})
        QVERIFY2(!editor.Get(name)->hasFocus(), name);
    // It is not enough that the boxes lost the focus: it must land on the dialog itself and not on
    // another control.
    QCOMPARE(QApplication::focusWidget(), &editor.dialog);
}

void DormantLightModeSetTest::colourBoardSamplesTheScreen()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    editor.ShowColours();
    auto* board = editor.Get<QLabel>("label_7");
    // A fixed colour makes the expected reading independent of what the desktop shows.
    platform::FixedScreenMetrics screen(96, 1.5, QColor(12, 34, 56));
    ScreenSeam seam(&screen);

    // A double click that reaches the dialog is no press: nothing is read.
    QMouseEvent twice(QEvent::MouseButtonDblClick, board->geometry().center(), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&editor.dialog, &twice);
    // The boxes still hold their starting zeros. The substitute screen is already installed, so a
    // double click treated as a press would have brought in 12, 34, 56.
    QCOMPARE(editor.Colour(), QList<int>({0, 0, 0}));

    QTest::mousePress(board, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(editor.Colour(), QList<int>({12, 34, 56}));
    QCOMPARE(editor.Preview(), PreviewSheet(12, 34, 56));

    // Outside the board nothing is read; a grab without a pixel leaves the colour.
    platform::FixedScreenMetrics other(96, 1.0, QColor(200, 100, 50));
    // This colour differs from the one in the boxes, so a stray reading would show up as 200, 100,
    // 50.
    ScreenSeam otherSeam(&other);
    QTest::mousePress(editor.Get("label_8"), Qt::LeftButton);
    QCOMPARE(editor.Colour(), QList<int>({12, 34, 56}));
    // A default QColor is invalid but its components read as 0, so a dialog that used it unchecked
    // would turn the boxes to black.
    platform::FixedScreenMetrics blind(96, 1.0, QColor());
    ScreenSeam blindSeam(&blind);
    QTest::mousePress(board, Qt::LeftButton);
    QCOMPARE(editor.Colour(), QList<int>({12, 34, 56}));
    QCOMPARE(editor.Preview(), PreviewSheet(12, 34, 56));
}

void DormantLightModeSetTest::closeButton()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    Editor editor;
    int checks = 0;
    PostMsg::Connect(&PostMsg::SigButtonCheck, &editor.dialog, [&checks] { ++checks; });
    // The dialog is shown first so that its being hidden afterwards is the result of the click.
    editor.dialog.show();
    editor.Click("CloseButton");
    QCOMPARE(checks, 1);
    QVERIFY(!editor.dialog.isVisible());
}

void DormantLightModeSetTest::writesNothing()
{
    DormantFixture fixture;
    QVERIFY(fixture.opened);
    // Taken while the mouse is still online, as the reference for the comparison at the end.
    const FlashDataMap before = fixture.page.MouseRecord();
    fixture.page.SetMouseOnline(false);
    fixture.Clear();
    Editor editor;
    editor.ShowColours();
    platform::FixedScreenMetrics screen(96, 1.0, QColor(1, 2, 3));
    ScreenSeam seam(&screen);
    // The colours these clicks set are overwritten by the board press that follows, which is why
    // 1, 2, 3 is expected at the end.
    for (const char* name : {"toolButtonColorL", "AddR", "ReduceB"})
        editor.Click(name);
    QTest::mousePress(editor.Get("label_7"), Qt::LeftButton);
    // Mode 4 shows both sliders, which are moved next, and hides the colour boxes, whose values
    // can still be read.
    editor.Get<QComboBox>("LightMod")->setCurrentIndex(4);
    editor.Get<QSlider>("horizontalLight")->setValue(7);
    editor.Get<QSlider>("horizontalSpeed")->setValue(3);
    // Offline and with edits enabled the editor still works and asks nobody.
    QCOMPARE(editor.Colour(), QList<int>({1, 2, 3}));
    QCOMPARE(fixture.OfflineNotices(), 0);
    QCOMPARE(DormantFixture::Sends(), 0);
    // Back online before the record is read again, so the comparison is made in the same state as
    // the first reading.
    fixture.page.SetMouseOnline(true);
    QVERIFY(kvtest::SameImage(fixture.page.MouseRecord(), before));
}

void DormantLightModeSetTest::settingsPageHoldsOne()
{
    kvtest::PageFixture fixture;
    // Top-level widgets include hidden ones. An editor that was visible would not be counted, so a
    // count of 1 proves both that the page built one and that it was not shown.
    const auto editors = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<LightModeSet*>(widget) && !widget->isVisible();
        return count;
    };
    {
        // The inner block ends the page's life, and the count of 0 after it shows that the editor
        // goes with its page.
        FormSetting page(nullptr);
        page.show();
        QCOMPARE(editors(), 1);
    }
    QCOMPARE(editors(), 0);
    // This dialog is reached through a global pointer, so it is deleted by hand while the fixture
    // still exists. Deleting null is harmless, and the reset leaves no pointer to a dead dialog.
    delete g_repairDialog;
    g_repairDialog = nullptr;
}

// Widgets need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(DormantLightModeSetTest)
#include "tst_dormant_lightmodeset.moc"
