// The page-flag rules: the refreshing guard, the "any page refreshing" test and the edit rule.

#include "device/GlobalState.h"
#include "device/PageFlags.h"

#include <QtTest>

// Checks the three global page-refreshing flags, the scope guard that raises one of them, and the
// two rules that read them. Each data-driven test takes its inputs from the matching _data
// function, sets the globals directly or through a RefreshingGuard, and compares what
// AnyPageRefreshing or UserMayEdit answers. The flags are shared by all tests, so cleanup puts
// them back between rows.
class TstDevicePageFlags : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void guardHoldsTheFlagForItsScope_data();
    void guardHoldsTheFlagForItsScope();
    void earlyReturnClearsTheFlag();
    void nestedGuardsKeepTheFlagSet();
    void anyPageRefreshing_data();
    void anyPageRefreshing();
    void userMayEdit_data();
    void userMayEdit();
};

namespace {
// Maps 0, 1, 2 to button, light, sensor, the order of the rows in
// guardHoldsTheFlagForItsScope_data. The index is not range-checked.
bool* PageFlag(int page)
{
    bool* const flags[] = {&g_buttonPageRefreshing, &g_lightPageRefreshing, &g_sensorPageRefreshing};
    return flags[page];
}

// A fill that leaves early half the time; the flag must be clear afterwards either way.
bool FillWithEarlyReturn(bool leaveEarly, bool* seenInside)
{
    // No return path clears the flag by hand; the end of the guard's scope has to do it.
    RefreshingGuard refreshing(g_sensorPageRefreshing);
    *seenInside = g_sensorPageRefreshing;
    if (leaveEarly)
        return false;
    return true;
}
} // namespace

void TstDevicePageFlags::cleanup()
{
    // Runs after each data row, also when a failed check left the test early. anyPageRefreshing
    // raises flags without a guard, so they would otherwise stay set for the next row.
    g_buttonPageRefreshing = g_lightPageRefreshing = g_sensorPageRefreshing = false;
    g_userEditEnabled = false;
}

void TstDevicePageFlags::guardHoldsTheFlagForItsScope_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("button") << 0;
    QTest::newRow("light") << 1;
    QTest::newRow("sensor") << 2;
}

void TstDevicePageFlags::guardHoldsTheFlagForItsScope()
{
    QFETCH(int, page);
    bool& flag = *PageFlag(page);
    QVERIFY(!flag);
    {
        RefreshingGuard refreshing(flag);
        QVERIFY(flag);
        QVERIFY(AnyPageRefreshing());
        // Looks at all three flags: for page 1 the expected values are false, true, false, so a
        // guard that touched a neighbour's flag fails here.
        for (int other = 0; other < 3; ++other)
            QCOMPARE(*PageFlag(other), other == page);
    }
    QVERIFY(!flag);
    QVERIFY(!AnyPageRefreshing());
}

void TstDevicePageFlags::earlyReturnClearsTheFlag()
{
    bool seenInside = false;
    QVERIFY(!FillWithEarlyReturn(true, &seenInside));
    QVERIFY(seenInside);
    QVERIFY(!g_sensorPageRefreshing);
    // Reset, so that the second call has to report the raised flag itself.
    seenInside = false;
    QVERIFY(FillWithEarlyReturn(false, &seenInside));
    QVERIFY(seenInside);
    QVERIFY(!g_sensorPageRefreshing);
}

// A fill that runs inside another fill of the same page leaves the flag to the outer one.
void TstDevicePageFlags::nestedGuardsKeepTheFlagSet()
{
    {
        RefreshingGuard outer(g_lightPageRefreshing);
        {
            RefreshingGuard inner(g_lightPageRefreshing);
            QVERIFY(g_lightPageRefreshing);
        }
        // The inner guard has ended here. A guard that simply cleared the flag at its end would
        // fail this check.
        QVERIFY(g_lightPageRefreshing);
    }
    QVERIFY(!g_lightPageRefreshing);
}

void TstDevicePageFlags::anyPageRefreshing_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("sensor");
    QTest::addColumn<bool>("expected");
    // Covers all eight combinations: bits = 5 gives button and sensor set, light clear, expected
    // true. Only bits = 0 expects false.
    for (int bits = 0; bits < 8; ++bits) {
        const bool button = bits & 1, light = bits & 2, sensor = bits & 4;
        QTest::addRow("button %d light %d sensor %d", button, light, sensor)
            << button << light << sensor << (bits != 0);
    }
}

void TstDevicePageFlags::anyPageRefreshing()
{
    QFETCH(bool, button);
    QFETCH(bool, light);
    QFETCH(bool, sensor);
    QFETCH(bool, expected);
    g_buttonPageRefreshing = button;
    g_lightPageRefreshing = light;
    g_sensorPageRefreshing = sensor;
    QCOMPARE(AnyPageRefreshing(), expected);
}

void TstDevicePageFlags::userMayEdit_data()
{
    QTest::addColumn<bool>("editEnabled");
    QTest::addColumn<bool>("pageRefreshing");
    QTest::addColumn<bool>("expected");
    QTest::newRow("edit on, page idle") << true << false << true;
    QTest::newRow("edit on, page filling itself") << true << true << false;
    QTest::newRow("edit off, page idle") << false << false << false;
    QTest::newRow("edit off, page filling itself") << false << true << false;
}

void TstDevicePageFlags::userMayEdit()
{
    QFETCH(bool, editEnabled);
    QFETCH(bool, pageRefreshing);
    QFETCH(bool, expected);
    g_userEditEnabled = editEnabled;
    QCOMPARE(UserMayEdit(pageRefreshing), expected);
    // The rule reads the page's own flag as a guard sets it.
    g_userEditEnabled = editEnabled;
    {
        RefreshingGuard refreshing(g_buttonPageRefreshing);
        QVERIFY(!UserMayEdit(g_buttonPageRefreshing));
    }
    // With the guard gone the flag is clear again, so the answer depends on editEnabled alone.
    QCOMPARE(UserMayEdit(g_buttonPageRefreshing), editEnabled);
}

QTEST_GUILESS_MAIN(TstDevicePageFlags)
#include "tst_device_pageflags.moc"
