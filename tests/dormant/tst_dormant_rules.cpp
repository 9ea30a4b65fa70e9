// Decision tables of the dormant panels: sleep steps and units, debounce steps, report
// rates and the high-rate levels, the effect rows, stage colour texts and the pie radius.

#include "dormant/DormantRules.h"

#include <QtTest>

using namespace dormant;

// The rules are plain functions without state, so the rows can run in any order and need no device
// or window.
class TstDormantRules : public QObject {
    Q_OBJECT
private slots:
    void sleepSteps_data();
    void sleepSteps();
    void unitOfChoice_data();
    void unitOfChoice();
    void debounceSteps_data();
    void debounceSteps();
    void rateBoxes_data();
    void rateBoxes();
    void highRates_data();
    void highRates();
    void effectRows_data();
    void effectRows();
    void stageColourText_data();
    void stageColourText();
    void pieRadius_data();
    void pieRadius();
    void pieRim_data();
    void pieRim();
};

// Valid positions run from 1 to 11, and a number of -1 marks a position without a step. The code
// counts tens of seconds: 15 minutes is 900 seconds, so 90.
void TstDormantRules::sleepSteps_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("minutes");
    QTest::addColumn<int>("code");
    QTest::newRow("10 s") << 1 << 10 << false << 1;
    QTest::newRow("30 s") << 2 << 30 << false << 3;
    QTest::newRow("1 min") << 3 << 1 << true << 6;
    QTest::newRow("5 min") << 4 << 5 << true << 30;
    QTest::newRow("10 min") << 5 << 10 << true << 60;
    QTest::newRow("15 min") << 6 << 15 << true << 90;
    QTest::newRow("40 min") << 11 << 40 << true << 240;
    QTest::newRow("below") << 0 << -1 << false << -1;
    QTest::newRow("above") << 12 << -1 << false << -1;
}

void TstDormantRules::sleepSteps()
{
    QFETCH(int, position);
    QFETCH(int, number);
    QFETCH(bool, minutes);
    QFETCH(int, code);
    const std::optional<SleepStep> step = SleepStepAt(position);
    // The optional must be empty exactly for the rows marked -1, and the test ends there because
    // there is no step to read.
    QCOMPARE(step.has_value(), number >= 0);
    if (!step)
        return;
    QCOMPARE(step->Number, number);
    QCOMPARE(step->Minutes, minutes);
    QCOMPARE(step->Code, code);
    QCOMPARE(step->Code * 10, step->Number * (minutes ? 60 : 1)); // the code is the shown time in tens of seconds
}

void TstDormantRules::unitOfChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");
    // The number is cut out and nothing is trimmed, so the space before the unit stays.
    QTest::newRow("seconds") << "10 seconds"
                             << "10"
                             << " seconds";
    QTest::newRow("minutes") << "15min"
                             << "15"
                             << "min";
    // Both tens go, not just the leading one, and s is left.
    QTest::newRow("every occurrence") << "10s10"
                                      << "10"
                                      << "s";
    // The text does not contain 10, so it comes back unchanged.
    QTest::newRow("no number kept whole") << "seconds"
                                          << "10"
                                          << "seconds";
}

void TstDormantRules::unitOfChoice()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QCOMPARE(UnitOfChoice(text, number), unit);
}

// The range is 1 to 20, and at either end the button that would leave it gives no value.
void TstDormantRules::debounceSteps_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("added");   // -1: add does nothing
    QTest::addColumn<int>("reduced"); // -1: reduce does nothing
    // Zero lies below the range but can be the starting value. Add moves it to 1, while reduce
    // returns a real 0, which is not the same as the -1 for no value.
    QTest::newRow("start value 0") << 0 << 1 << 0;
    QTest::newRow("1") << 1 << 2 << -1;
    QTest::newRow("2") << 2 << 3 << 1;
    QTest::newRow("19") << 19 << 20 << 18;
    QTest::newRow("20") << 20 << -1 << 19;
}

void TstDormantRules::debounceSteps()
{
    QFETCH(int, shown);
    QFETCH(int, added);
    QFETCH(int, reduced);
    QCOMPARE(DebounceAfterAdd(shown).value_or(-1), added);
    // No valid result is negative, so -1 can stand for an empty optional without being mistaken
    // for a step.
    QCOMPARE(DebounceAfterReduce(shown).value_or(-1), reduced);
}

void TstDormantRules::rateBoxes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("high");
    // The order is that of the boxes, not of the codes. Up to 1000 Hz the code is 1000 divided by
    // the rate, so 250 Hz gives 4; above that it is the rate divided by 125, so 4000 Hz gives 32.
    const int codes[] = {8, 4, 2, 1, 16, 32, 64};
    const char* names[] = {"125 Hz", "250 Hz", "500 Hz", "1000 Hz", "2000 Hz", "4000 Hz", "8000 Hz"};
    // The last three boxes, from index 4 on, are the ones marked as high rates.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << i << codes[i] << (i >= 4 ? 1 : 0);
}

void TstDormantRules::rateBoxes()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, high);
    QCOMPARE(kRateBoxes[size_t(index)].Code, code);
    QCOMPARE(kRateBoxes[size_t(index)].HighRate, high);
}

// The levels do not rise with the number of boxes: 1 shows two, 2 shows one and 3 shows all three.
// Level 0 hides them all, which differs from an unknown level, where nothing is to be changed.
void TstDormantRules::highRates_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("shown"); // 2000, 4000, 8000 as 1/0; "-" no change
    QTest::newRow("0") << 0 << "000";
    QTest::newRow("1") << 1 << "110";
    QTest::newRow("2") << 2 << "100";
    QTest::newRow("3") << 3 << "111";
    QTest::newRow("4") << 4 << "-";
    QTest::newRow("-1") << -1 << "-";
}

void TstDormantRules::highRates()
{
    QFETCH(int, level);
    QFETCH(QString, shown);
    const auto boxes = HighRatesShown(level);
    // The dash remains when there is no value; otherwise it is cleared before one digit per box is
    // added.
    QString text = QStringLiteral("-");
    if (boxes) {
        text.clear();
        for (bool on : *boxes)
            text += on ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(text, shown);
}

// Steady light has brightness but no speed, and breathing has speed but no brightness. An unknown
// effect gives no value, unlike off, which hides both rows.
void TstDormantRules::effectRows_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("rows"); // speed, brightness; "-" unknown
    QTest::newRow("off") << 0 << "00";
    QTest::newRow("steady") << 1 << "01";
    QTest::newRow("breathing") << 2 << "10";
    QTest::newRow("unknown") << 3 << "-";
    QTest::newRow("negative") << -1 << "-";
}

void TstDormantRules::effectRows()
{
    QFETCH(int, effect);
    QFETCH(QString, rows);
    const auto shown = RowsOfEffect(effect);
    // Speed fills the first digit and brightness the second, so breathing reads 10.
    const QString text = shown ? QStringLiteral("%1%2").arg(int(shown->Speed)).arg(int(shown->Brightness))
                               : QStringLiteral("-");
    QCOMPARE(text, rows);
}

// Each component takes two lower-case hex digits: 5 becomes 05, 160 becomes a0 and 255 becomes ff.
// Without the padding the text would be shorter and could not be split back.
void TstDormantRules::stageColourText_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zero") << 5 << 160 << 255 << "#05a0ff";
    QTest::newRow("black") << 0 << 0 << 0 << "#000000";
    QTest::newRow("white") << 255 << 255 << 255 << "#ffffff";
    QTest::newRow("below 16 everywhere") << 15 << 1 << 10 << "#0f010a";
}

void TstDormantRules::stageColourText()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, text);
    QCOMPARE(StageColourText(red, green, blue), text);
    // Reading the text back must return the same three numbers, which ties the two functions to
    // one format.
    QCOMPARE(StageColourComponents(text), (std::array<int, 3>{red, green, blue}));
}

// Resizing takes a quarter of the shorter side, at least 20: 301 gives 75.25, while 60 would give
// 15 and is raised to 20. A drag may reach half the shorter side, rounded down, less 5: 301 gives
// 150 and then 145. For 40 that would be 15, so the minimum of 20 wins.
void TstDormantRules::pieRadius_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("resized");
    QTest::addColumn<double>("largestDrag");
    QTest::newRow("300 x 300") << QSize(300, 300) << 75.0 << 145.0;
    QTest::newRow("301 x 400, half taken whole") << QSize(301, 400) << 75.25 << 145.0;
    QTest::newRow("tiny: smallest radius") << QSize(60, 60) << 20.0 << 25.0;
    QTest::newRow("too small to drag") << QSize(40, 40) << 20.0 << 20.0;
}

void TstDormantRules::pieRadius()
{
    QFETCH(QSize, size);
    QFETCH(double, resized);
    QFETCH(double, largestDrag);
    QCOMPARE(PieRadiusForSize(size.width(), size.height()), resized);
    // A drag to 10000 lies far beyond every size here and shows the upper limit; the one to 3
    // below shows the lower.
    QCOMPARE(PieDragRadius(10000, size.width(), size.height()), largestDrag);
    QCOMPARE(PieDragRadius(3, size.width(), size.height()), 20.0);
}

// The rim is tested at radius 75 and reaches less than 5 pixels inwards, so 70.1 counts and
// exactly 70 does not.
void TstDormantRules::pieRim_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("onRim");
    QTest::newRow("3 px outside") << 78.0 << true;
    QTest::newRow("on it") << 75.0 << true;
    QTest::newRow("4.9 px inside") << 70.1 << true;
    QTest::newRow("5 px inside") << 70.0 << false;
    QTest::newRow("6 px inside") << 69.0 << false;
    QTest::newRow("centre") << 0.0 << false;
}

void TstDormantRules::pieRim()
{
    QFETCH(double, distance);
    QFETCH(bool, onRim);
    QCOMPARE(OnPieRim(distance, 75.0), onRim);
}

// These tests use no widgets, so a core application without a window system is enough.
QTEST_GUILESS_MAIN(TstDormantRules)
#include "tst_dormant_rules.moc"
