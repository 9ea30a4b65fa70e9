// The alternative DPI stage editor: the range grid a slider value snaps to, the armed
// write, the current stage, a lowered stage count that moves the current stage, the
// colour choice, the rows shown, and an offline mouse.

#include "DormantFixture.h"

#include "device/PageFlags.h"
#include "dormant/SensorDPIB.h"
#include "pages/sensor/DpiCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

using namespace dormanttest;

namespace {
// Drives the stage editor both through its widgets and through the methods its owner calls, then
// compares what the panel shows with what the simulated mouse holds and how many sends were made.
// The helper struct opens the session, loads the ranges of one sensor model and shows the panel,
// so each test starts from a fresh editor. Writes reach the mouse asynchronously, so the bus must
// be idle before its record is read back. The write gates are global flags, which tests set for a
// moment to tell showing a value from writing it.
const char* const kLetters = "ABCDEFGH";
// Indexed by stage. These names follow the colours and not the letters, so they cannot be built
// from a prefix as the other widget names are.
const char* const kColourButtons[] = {"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                      "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};

// Gives an entry as raw bytes, so that a comparison covers all its fields at once.
QByteArray EntryBytes(const DpiStageEntry& entry)
{
    return QByteArray(reinterpret_cast<const char*>(&entry), sizeof entry);
}

// The fixture is declared before the panel, so the session is open before the panel exists and is
// still there when the panel is destroyed.
struct Editor {
    DormantFixture f;
    std::unique_ptr<SensorDPIB> panel;

    Editor()
    {
        // The model is set before the ranges are loaded, and both come before the panel is built.
        g_sensorModel = QStringLiteral("3950");
        LoadDpiRanges();
        panel = std::make_unique<SensorDPIB>();
        panel->show();
    }
    ~Editor() { panel.reset(); }

    QSlider* Slider(int k) const { return Child<QSlider>(panel.get(), Name("horizontalSlider", k)); }
    QSpinBox* Spin(int k) const { return Child<QSpinBox>(panel.get(), Name("spinBox", k)); }
    QCheckBox* Check(int k) const { return Child<QCheckBox>(panel.get(), Name("M", k)); }
    QToolButton* Colour(int k) const { return Child<QToolButton>(panel.get(), kColourButtons[k]); }
    static QByteArray Name(const char* prefix, int k) { return QByteArray(prefix) + kLetters[k]; }

    // The count list 1..8 at `index`, as an owner fills it (signals blocked).
    void FillCounts(int index) const
    {
        // With the signals blocked, filling the list and choosing an entry do not count as a
        // user's change. Index n stands for n + 1 stages, so index 7 means eight.
        panel->BlockStageCountSignals(true);
        for (int i = 0; i < 8; ++i)
            panel->InsertStageCountItem(i, QString::number(i + 1));
        panel->SetStageCountIndex(index);
        panel->BlockStageCountSignals(false);
    }
    bool RowShown(int k) const
    {
        return Check(k)->isVisible() && Colour(k)->isVisible() && Slider(k)->isVisible() && Spin(k)->isVisible();
    }
    // Not the opposite of RowShown: a row with only some of its four widgets visible fails both
    // checks, so a half-updated row is caught either way.
    bool RowHidden(int k) const
    {
        return !Check(k)->isVisible() && !Colour(k)->isVisible() && !Slider(k)->isVisible() && !Spin(k)->isVisible();
    }
};
} // namespace

class TstDormantDpiStages : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void snapping_data();
    void snapping();
    void firstChangeArmsTheWrite();
    void selectStageDisarms();
    void loweredCountMovesTheCurrentStage();
    void raisedCountWritesOnlyTheCount();
    void countIgnoredWhilePageFills();
    void colourChoice();
    void rowsShown();
    void offlineSlider();
    void stageValueText();
};

void TstDormantDpiStages::construction()
{
    Editor e;
    QVERIFY(e.f.opened);
    QCOMPARE(e.panel->size(), QSize(725, 444));
    // The panel leaves its count list empty; the owner has to fill it.
    QCOMPARE(Child<QComboBox>(e.panel.get(), "ChooseEvent")->count(), 0);
    QCOMPARE(Child<QComboBox>(e.panel.get(), "ChooseEvent")->maxVisibleItems(), 5);
    for (int k = 0; k < 8; ++k) {
        QVERIFY(e.RowShown(k));
        QCOMPARE(e.Slider(k)->value(), 50);
        QCOMPARE(e.Spin(k)->value(), 50);
        QVERIFY(!e.Check(k)->isChecked());
        QCOMPARE(e.Check(k)->text(), QStringLiteral("DPI%1").arg(k + 1));
        QVERIFY(e.Colour(k)->styleSheet().contains("background-color:rgb(255, 0, 0)"));
        QCOMPARE(e.Check(k)->pos(), QPoint(10, 60 + 50 * k));
        QCOMPARE(e.Colour(k)->pos(), QPoint(80, 57 + 50 * k));
        QCOMPARE(e.Slider(k)->geometry(), QRect(120, 60 + 50 * k, 510, 25));
    }
    // Without tracking, a drag reports its value when the slider is released and not at each step.
    QVERIFY(!e.Slider(0)->hasTracking());
    QVERIFY(e.Check(0)->styleSheet().contains("LODCheck.png"));
    e.panel->RestyleAllColorButtons();
    QVERIFY(e.Colour(6)->styleSheet().contains("background-color:#9f0000;"));
    e.panel->ShowPresetColors();
    QVERIFY(e.Colour(5)->styleSheet().contains("background-color:#ff557d;"));
    QCOMPARE(e.f.Sends(), 0);
}

void TstDormantDpiStages::snapping_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("pageStep");
    // The two ranges used here are 100 to 500 in steps of 50 and 600 to 900 in steps of 100. 550
    // lies between them and moves up to 600, the start of the second range, whose step becomes the
    // page step.
    QTest::newRow("gap goes to the next range") << 550 << 600 << 100;
    // 750 is one and a half steps above 600, and the half step is dropped, giving 700.
    QTest::newRow("second range rounds down") << 750 << 700 << 100;
    QTest::newRow("first range rounds down") << 175 << 150 << 50;
    // Outside the ranges the value is shown as it is and the page step keeps what it was.
    QTest::newRow("below every range") << 80 << 80 << 50;
    QTest::newRow("above every range") << 950 << 950 << 50;
}

void TstDormantDpiStages::snapping()
{
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(int, pageStep);
    Editor e;
    QVERIFY(e.f.opened);
    // Set after the editor is built, because its constructor calls LoadDpiRanges. Each range takes
    // three texts: lowest value, highest value and step.
    g_dpiRangeCount = 2;
    g_dpiRangeText = {"100", "500", "50", "600", "900", "100"};
    // A known starting value, so that 100 in the result shows a change and 50 shows either the
    // first range's step or no change.
    e.Slider(3)->setPageStep(50);
    e.Slider(3)->setValue(value);
    QCOMPARE(e.Spin(3)->value(), shown);
    QCOMPARE(e.Slider(3)->pageStep(), pageStep);
    QCOMPARE(e.Slider(3)->value(), value); // the slider is not moved to the snapped value
    QCOMPARE(e.f.Sends(), 0);              // the first change only arms the write
}

void TstDormantDpiStages::firstChangeArmsTheWrite()
{
    Editor e;
    QVERIFY(e.f.opened);
    const QByteArray before = EntryBytes(e.f.page.MouseRecord().DpiStages[2]);
    e.panel->SetSliderValue(800, 2);
    QCOMPARE(e.Spin(2)->value(), 800);
    QCOMPARE(e.f.Sends(), 0);
    QCOMPARE(EntryBytes(e.f.page.MouseRecord().DpiStages[2]), before);

    // The change before this one armed the write, so this one is sent. 1625 is rounded down to
    // 1600 on the grid of 50.
    e.panel->SetSliderValue(1625, 2);
    QCOMPARE(e.Spin(2)->value(), 1600);
    QCOMPARE(e.f.Sends(), 1);
    hidusb::SimBus::waitIdle(3000);
    const DpiStageEntry entry = e.f.page.MouseRecord().DpiStages[2];
    // The code counts steps of 50 from zero, so 1600 is stored as 31, for both axes.
    QCOMPARE(int(entry.XCode), 1600 / 50 - 1);
    QCOMPARE(int(entry.YCode), 1600 / 50 - 1);

    g_settingsApplyBusy = true; // shown, not written
    e.panel->SetSliderValue(2000, 2);
    g_settingsApplyBusy = false;
    QCOMPARE(e.Spin(2)->value(), 2000);
    QCOMPARE(e.f.Sends(), 1);
}

void TstDormantDpiStages::selectStageDisarms()
{
    Editor e;
    QVERIFY(e.f.opened);
    e.panel->SetSliderValue(800, 0); // arms
    // Choosing a stage is written at once, and it also clears the arming made by the 800 above.
    e.panel->SelectStage(3);
    QVERIFY(e.Check(3)->isChecked());
    QCOMPARE(e.f.MouseByte(offsetof(FlashDataMap, CurrentDpiStage)), 3);
    QCOMPARE(e.f.Sends(), 1);
    // This change arms the write again, which is why the following 1200 is sent.
    e.panel->SetSliderValue(1000, 3); // the owner loading the stage's value: shown only
    QCOMPARE(e.Spin(3)->value(), 1000);
    QCOMPARE(e.f.Sends(), 1);
    e.panel->SetSliderValue(1200, 3);
    QCOMPARE(e.f.Sends(), 2);
}

void TstDormantDpiStages::loweredCountMovesTheCurrentStage()
{
    Editor e;
    QVERIFY(e.f.opened);
    e.FillCounts(7);
    {
        // Sets up eight stages with the sixth as the current one. The guard marks the page as
        // filling and the sliders are blocked, so these values are not taken as edits.
        RefreshingGuard refreshing(g_sensorPageRefreshing);
        e.panel->BlockSliderSignals(true);
        e.panel->SetStageValue(2, QStringLiteral("1200"));
        e.panel->SetStageValue(5, QStringLiteral("4800"));
        e.panel->BlockSliderSignals(false);
        e.panel->SetCurrentStage(5);
        e.panel->CheckStageToggle(5);
    }
    const FlashDataMap before = e.f.page.MouseRecord();
    // Empties the call log, so the count of sends below covers the lowered count alone.
    e.f.Clear();

    // Index 2 leaves three stages, so current stage 5 no longer exists. Its settings trade places
    // with those of stage 2, the last one left, and stage 2 becomes current: the user keeps 4800
    // and its colour, while 1200 goes to the hidden row.
    e.panel->SetStageCountIndex(2);

    for (int k = 0; k < 8; ++k)
        QVERIFY2(k <= 2 ? e.RowShown(k) : e.RowHidden(k), qPrintable(QString::number(k)));
    QVERIFY(e.Check(2)->isChecked());
    QCOMPARE(e.Spin(2)->value(), 4800);
    QCOMPARE(e.Slider(2)->value(), 4800);
    QCOMPARE(e.Spin(5)->value(), 1200);
    QVERIFY(e.Colour(2)->styleSheet().contains("#aa55ff"));
    QVERIFY(e.Colour(5)->styleSheet().contains("#ffaa00"));
    QCOMPARE(e.f.Sends(), 3); // current stage, the swapped entries, the count
    hidusb::SimBus::waitIdle(3000);
    const FlashDataMap after = e.f.page.MouseRecord();
    // Both entries are compared with the record taken before the change, so the mouse must have
    // received a full swap and not a copy over one of them.
    QCOMPARE(EntryBytes(after.DpiStages[2]), EntryBytes(before.DpiStages[5]));
    QCOMPARE(EntryBytes(after.DpiStages[5]), EntryBytes(before.DpiStages[2]));
    QCOMPARE(int(after.CurrentDpiStage), 2);
    // The count is stored as a number of stages, while the current stage is stored from zero.
    QCOMPARE(int(after.DpiStageCount), 3);
}

void TstDormantDpiStages::raisedCountWritesOnlyTheCount()
{
    Editor e;
    QVERIFY(e.f.opened);
    e.FillCounts(0);
    const FlashDataMap before = e.f.page.MouseRecord();
    e.panel->SetStageCountIndex(4); // current stage 1
    for (int k = 0; k < 8; ++k)
        QVERIFY(k <= 4 ? e.RowShown(k) : e.RowHidden(k));
    // The current stage still exists under the larger count, so nothing is swapped and one send is
    // enough.
    QCOMPARE(e.f.Sends(), 1);
    // MouseByte waits for the bus to go idle, so the record read after it already holds the write.
    QCOMPARE(e.f.MouseByte(offsetof(FlashDataMap, DpiStageCount)), 5);
    const FlashDataMap after = e.f.page.MouseRecord();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.DpiStages), sizeof after.DpiStages),
             QByteArray(reinterpret_cast<const char*>(before.DpiStages), sizeof before.DpiStages));
}

void TstDormantDpiStages::countIgnoredWhilePageFills()
{
    Editor e;
    QVERIFY(e.f.opened);
    e.FillCounts(7);
    {
        RefreshingGuard refreshing(g_sensorPageRefreshing);
        e.panel->SetStageCountIndex(0);
    }
    // All eight rows stay although index 0 stands for one stage, so the change was ignored and not
    // just left unwritten.
    for (int k = 0; k < 8; ++k)
        QVERIFY(e.RowShown(k));
    QCOMPARE(e.f.Sends(), 0);
}

void TstDormantDpiStages::colourChoice()
{
    Editor e;
    QVERIFY(e.f.opened);
    QTest::mouseClick(e.Colour(3), Qt::LeftButton);
    auto* dialog = e.panel->findChild<QDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    // SetColor names no stage: it applies to the one whose colour button was clicked, here stage
    // 3, and still does after the dialog is closed.
    e.panel->SetColor(QColor(5, 160, 255));
    dialog->close();
    QVERIFY(e.Colour(3)->styleSheet().contains("background-color:#05a0ff;"));
    hidusb::SimBus::waitIdle(3000);
    const DpiStageEntry entry = e.f.page.MouseRecord().DpiStages[3];
    QCOMPARE(QList<int>({entry.Red, entry.Green, entry.Blue}), QList<int>({5, 160, 255}));

    // Left off at the end; the next DormantFixture turns it on again in its constructor.
    g_userEditEnabled = false; // stored and shown, not written
    e.panel->SetColor(QColor(1, 2, 3));
    QVERIFY(e.Colour(3)->styleSheet().contains("background-color:#010203;"));
    QCOMPARE(e.f.Sends(), 1);
}

void TstDormantDpiStages::rowsShown()
{
    Editor e;
    // The argument is the index of the last row shown, so 0 shows one row and 7 shows eight.
    e.panel->ShowStageRows(0);
    QVERIFY(e.RowShown(0));
    for (int k = 1; k < 8; ++k)
        QVERIFY(e.RowHidden(k));
    e.panel->ShowStageRows(8); // no count: nothing changes
    // Row 7 was hidden by the first call, so finding it still hidden shows that 8 was ignored and
    // not treated as the highest index.
    QVERIFY(e.RowHidden(7));
    e.panel->ShowStageRows(7);
    for (int k = 0; k < 8; ++k)
        QVERIFY(e.RowShown(k));
}

void TstDormantDpiStages::offlineSlider()
{
    Editor e;
    QVERIFY(e.f.opened);
    e.panel->SetSliderValue(800, 1); // arms
    const QByteArray before = e.f.page.MouseFlash();
    e.f.page.SetMouseOnline(false);
    // The write is armed, so this change would be sent if the mouse were online. It raises the
    // offline notice instead.
    e.Slider(1)->setValue(1234);
    QCOMPARE(e.Spin(1)->value(), 1234); // the raw value, not snapped
    QCOMPARE(e.Slider(1)->value(), 1234);
    QCOMPARE(e.f.OfflineNotices(), 1);
    e.panel->SelectStage(4);
    QCOMPARE(e.f.OfflineNotices(), 2);
    // A refused stage choice leaves its box unticked.
    QVERIFY(!e.Check(4)->isChecked());
    e.f.page.SetMouseOnline(true);
    // Read once the mouse is online again, so a write held back while it was offline would show up
    // here.
    QCOMPARE(e.f.page.MouseFlash(), before);
}

void TstDormantDpiStages::stageValueText()
{
    Editor e;
    e.panel->BlockSliderSignals(true);
    e.panel->SetStageValue(6, QStringLiteral("3200"));
    QCOMPARE(e.Slider(6)->value(), 3200);
    QCOMPARE(e.Spin(6)->value(), 3200);
    // Text that is not a number puts both widgets at 50, the value they have when the panel is
    // built.
    e.panel->SetStageValue(6, QStringLiteral("fast"));
    QCOMPARE(e.Slider(6)->value(), 50);
    QCOMPARE(e.Spin(6)->value(), 50);
    e.panel->SetDpiMaximum(2000);
    QCOMPARE(e.Slider(7)->maximum(), 2000);
    e.panel->SetSlidersEnabled(false);
    QVERIFY(!e.Slider(0)->isEnabled());
    QCOMPARE(e.f.Sends(), 0);
}

QTEST_MAIN(TstDormantDpiStages)
#include "tst_dormant_dpistages.moc"
