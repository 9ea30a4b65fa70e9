// Decision tables of the DPI stage editor: the range grid, add and reduce, the marker
// drag's windows and limits, and the reading of stage texts.

#include "pages/sensor/DpiStageRules.h"

#include <QtTest>

namespace {
// Text is flat: triple k has its minimum at 3 * k, then its maximum and its step. Count is a
// separate field, so tests can change the number of ranges and leave the texts as they are. The
// values 10001 to 10099 belong to neither range.
DpiGrid TwoRanges()
{
    DpiGrid grid;
    grid.Count = 2;
    const QStringList items = QString("50,10000,50,10100,32000,100").split(',');
    for (int k = 0; k < items.size(); ++k)
        grid.Text[static_cast<size_t>(k)] = items[k];
    return grid;
}
} // namespace

// The rules are called directly with numbers and texts, so no editor window or mouse is needed,
// and each slot builds the grid it changes.
class DpiRulesTest : public QObject {
    Q_OBJECT
private slots:
    void snap_data();
    void snap();
    void steps_data();
    void steps();
    void zeroStepDoesNotDivide();
    void dragWindows_data();
    void dragWindows();
    void releaseLimits();
    void stageTexts();
};

void DpiRulesTest::snap_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<int>("pageStep"); // -1: unchanged

    // Rounding counts from the minimum of the range: (12345 - 10100) / 100 = 22 whole steps, so
    // 10100 + 2200 = 12300. A value in the gap goes up to the next minimum and takes that range's
    // step as its page step.
    QTest::newRow("rounds down") << 2 << 12345 << 12300 << 100;
    QTest::newRow("gap goes up") << 2 << 10050 << 10100 << 100;
    QTest::newRow("first range") << 2 << 75 << 50 << 50;
    QTest::newRow("first range top") << 2 << 10000 << 10000 << 50;
    QTest::newRow("below all") << 2 << 20 << 20 << -1;
    QTest::newRow("above all") << 2 << 40000 << 40000 << -1;
    QTest::newRow("no ranges") << 0 << 12345 << 12345 << -1;
    // A count beyond the supported ranges is treated like no ranges: the value comes back
    // unchanged and no page step is given.
    QTest::newRow("five ranges") << 5 << 12345 << 12345 << -1;
}

void DpiRulesTest::snap()
{
    QFETCH(int, count);
    QFETCH(int, value);
    QFETCH(int, snapped);
    QFETCH(int, pageStep);
    DpiGrid grid = TwoRanges();
    grid.Count = count;
    const GridStep step = SnapDpiToGrid(value, grid);
    QCOMPARE(step.Value, snapped);
    QCOMPARE(step.PageStep.value_or(-1), pageStep);
}

void DpiRulesTest::steps_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("reduced");

    QTest::newRow("inside range 1") << 2 << 9950 << 10000 << 9900;
    // Adding at the top of a range jumps the gap to the next minimum. Inside the gap, add and
    // reduce both land on 10100.
    QTest::newRow("top of range 1") << 2 << 10000 << 10100 << 9950;
    QTest::newRow("gap") << 2 << 10050 << 10100 << 10100;
    QTest::newRow("bottom of range 2") << 2 << 10100 << 10200 << 10000;
    QTest::newRow("below the top") << 2 << 31900 << 32000 << 31800;
    // The grid functions do not clamp at the ends: the top goes on to 32100 and the lowest value
    // drops to 0. Keeping the result within limits is up to the caller.
    QTest::newRow("top") << 2 << 32000 << 32100 << 31900;
    QTest::newRow("lowest") << 2 << 50 << 100 << 0;
    // With one range there is nothing to jump to, so the plain step applies: 10000 + 50 = 10050.
    QTest::newRow("one range") << 1 << 10000 << 10050 << 9950;
    QTest::newRow("no ranges") << 0 << 500 << 500 << 500;
    QTest::newRow("outside") << 2 << 40000 << 40000 << 40000;
}

void DpiRulesTest::steps()
{
    QFETCH(int, count);
    QFETCH(int, value);
    QFETCH(int, added);
    QFETCH(int, reduced);
    DpiGrid grid = TwoRanges();
    grid.Count = count;
    QCOMPARE(DpiGridAdd(value, grid), added);
    QCOMPARE(DpiGridReduce(value, grid), reduced);
}

void DpiRulesTest::zeroStepDoesNotDivide()
{
    DpiGrid grid = TwoRanges();
    // Both forms of a bad step are covered, a literal zero in range 1 and a text that is not a
    // number in range 2. Integer division by zero is undefined, so the value must come back
    // untouched.
    grid.Text[2] = QStringLiteral("0");
    grid.Text[5] = QStringLiteral("x");
    QCOMPARE(SnapDpiToGrid(777, grid).Value, 777);
    QCOMPARE(SnapDpiToGrid(12345, grid).Value, 12345);
}

void DpiRulesTest::dragWindows_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("steps"); // 0: no window
    // Each entry is steps, first offset, last offset, both ends inclusive. The negative windows do
    // not mirror the positive ones: +1 covers 78 to 129, -1 covers -102 to -51. Offsets between
    // windows move nothing.
    const QVector<QVector<int>> windows{{1, 78, 129},  {-1, -102, -51},  {2, 168, 214}, {-2, -192, -144},
                                        {3, 264, 317}, {-3, -284, -236}, {4, 361, 389}, {-4, -369, -327},
                                        {5, 443, 495}, {-5, -465, -411}, {6, 538, 591}, {-6, -556, -504},
                                        {7, 623, 669}, {-7, -646, -599}};
    for (const QVector<int>& w : windows) {
        QTest::addRow("%d from", w[0]) << w[1] << w[0];
        QTest::addRow("%d to", w[0]) << w[2] << w[0];
        QTest::addRow("%d before", w[0]) << w[1] - 1 << 0;
        QTest::addRow("%d after", w[0]) << w[2] + 1 << 0;
    }
    QTest::newRow("between +1 and +2") << 150 << 0;
    QTest::newRow("none") << 0 << 0;
}

void DpiRulesTest::dragWindows()
{
    QFETCH(int, offset);
    QFETCH(int, steps);
    // Zero can stand for "no window" because no window moves by zero stages.
    QCOMPARE(StageStepsForOffset(offset).value_or(0), steps);
}

void DpiRulesTest::releaseLimits()
{
    // The limits are 91 apart except for the last gap, which is 88, so they are listed and not
    // computed.
    const QVector<int> limits{69, 160, 251, 342, 433, 524, 612};
    for (int k = 0; k < limits.size(); ++k)
        QCOMPARE(ReleaseLimit(k), std::optional<int>(limits[k]));
    for (int other : {-1, 7, 8, 100})
        QCOMPARE(ReleaseLimit(other), std::nullopt);
}

void DpiRulesTest::stageTexts()
{
    QCOMPARE(StageTextX(QStringLiteral("800"), false), 800);
    // The flag says that the text has two lines, and the X value is then read from the first. Text
    // without a number, or without a Y line, reads as 0.
    QCOMPARE(StageTextX(QStringLiteral("X 800\nY 1600"), true), 800);
    QCOMPARE(StageTextY(QStringLiteral("X 800\nY 1600")), 1600);
    QCOMPARE(StageTextX(QStringLiteral("abc"), false), 0);
    QCOMPARE(StageTextY(QStringLiteral("X 800")), 0);
    QCOMPARE(XyStageText(800, 1600), QStringLiteral("X 800\nY 1600"));
    // Returns text, not a number, with the axis letter removed if there is one.
    QCOMPARE(FirstLineValue(QStringLiteral("X 800\nY 1600")), QStringLiteral("800"));
    QCOMPARE(FirstLineValue(QStringLiteral("800")), QStringLiteral("800"));
}

QTEST_GUILESS_MAIN(DpiRulesTest)
#include "tst_sensor_dpirules.moc"
