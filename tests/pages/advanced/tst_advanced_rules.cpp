// Decision tables of the advanced page: sleep codes, the first tab's layout and tips
// icons by language, the virtual centre point's codes and marker, calibration pictures.

#include "pages/advanced/AdvancedRules.h"

#include <QtTest>

using namespace advanced;

// Calls the rule functions directly, with no page, bus or session, so a failure here points at a
// table or formula and not at the widgets that use it.
class AdvancedRulesTest : public QObject {
    Q_OBJECT
private slots:
    void sleepCodes_data();
    void sleepCodes();
    void layout_data();
    void layout();
    void tipsPlaces_data();
    void tipsPlaces();
    void virtualPoint_data();
    void virtualPoint();
    void calibrationPicture_data();
    void calibrationPicture();
    void timeoutPicture_data();
    void timeoutPicture();
};

// The rows sample the ends and one middle entry of a table with indexes 0 to 7. By its row name
// code 6 is one minute, which makes a unit ten seconds.
void AdvancedRulesTest::sleepCodes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("one minute") << 2 << 6;
    QTest::newRow("last") << 7 << 90;
}

void AdvancedRulesTest::sleepCodes()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QCOMPARE(SleepCodeOfIndex(index), code);
    // The lookup must invert exactly, or a stored code would show as a different item from the one
    // picked.
    QCOMPARE(SleepIndexOfCode(code), index);
    // Index 8 is the first past the end and -1 is what a combo box gives with no selection; both
    // must yield -1 instead of a code.
    QCOMPARE(SleepCodeOfIndex(8), -1);
    QCOMPARE(SleepCodeOfIndex(-1), -1);
    // Codes outside the table map to no item; they are not rounded to a neighbour, so even 180
    // does not fall back to 90.
    for (int unknown : {0, 180, 210, 240, 255})
        QCOMPARE(SleepIndexOfCode(unknown), -1);
}

// The blocks stack in steps of 103 from 160: 160, 263, 366. A hidden block gives up its place, so
// with long range alone it moves up to 160 and the angle block follows at 263.
void AdvancedRulesTest::layout_data()
{
    QTest::addColumn<bool>("fps");
    QTest::addColumn<bool>("longRange");
    QTest::addColumn<int>("longRangeY");
    QTest::addColumn<int>("angleY");
    QTest::newRow("both") << true << true << 263 << 366;
    QTest::newRow("long range only") << false << true << 160 << 263;
    QTest::newRow("neither") << false << false << 263 << 160;
    QTest::newRow("20K only") << true << false << 263 << 263;
}

void AdvancedRulesTest::layout()
{
    QFETCH(bool, fps);
    QFETCH(bool, longRange);
    QFETCH(int, longRangeY);
    QFETCH(int, angleY);
    const FirstTabPlaces places = FirstTabLayout(fps, longRange);
    QCOMPARE(places.Fps20KY, 160);
    // The long range position matters only when that block is shown; in the other rows the 263 in
    // the table is not compared.
    if (longRange)
        QCOMPARE(places.LongRangeY, longRangeY);
    QCOMPARE(places.AngleY, angleY);
}

// A value of -1 means the icon is left where it is. The layout places come on top of the
// language's: for "en" with both blocks the angle icon has 230 by language but 250 by layout,
// while for "tk" with neither both give 200.
void AdvancedRulesTest::tipsPlaces_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("fps");
    QTest::addColumn<bool>("longRange");
    QTest::addColumn<QList<int>>("language"); // Error, Error_2, Error_3, Error_4
    QTest::addColumn<QList<int>>("layout");   // Error_2, Error_3
    QTest::newRow("en both") << "en" << true << true << QList<int>{225, 300, 230, 280} << QList<int>{300, 250};
    QTest::newRow("cntr long only") << "cntr" << false << true << QList<int>{165, 200, 170, 230} << QList<int>{-1, 230};
    QTest::newRow("tk neither") << "tk" << false << false << QList<int>{205, 290, 200, 290} << QList<int>{-1, 200};
    QTest::newRow("ko 20K only") << "ko" << true << false << QList<int>{225, 300, 220, 200} << QList<int>{-1, 220};
    // A code missing from the tables must yield -1 throughout, so the icons keep their places
    // instead of jumping to 0.
    QTest::newRow("unknown code moves nothing")
        << "xx" << true << true << QList<int>{-1, -1, -1, -1} << QList<int>{-1, -1};
    QTest::newRow("empty code") << "" << true << true << QList<int>{-1, -1, -1, -1} << QList<int>{-1, -1};
}

void AdvancedRulesTest::tipsPlaces()
{
    QFETCH(QString, code);
    QFETCH(bool, fps);
    QFETCH(bool, longRange);
    QFETCH(QList<int>, language);
    QFETCH(QList<int>, layout);
    const TipsPlaces byLanguage = LanguageTipsPlaces(code);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas and pass QCOMPARE too many arguments.
    QCOMPARE((QList<int>{byLanguage.SleepX, byLanguage.Fps20KX, byLanguage.AngleX, byLanguage.CurveX}), language);
    const TipsPlaces byLayout = LayoutTipsPlaces(code, fps, longRange);
    QCOMPARE((QList<int>{byLayout.Fps20KX, byLayout.AngleX}), layout);
}

// The markers fit 77 + 0.65 * value, rounded: -37 gives 52.95 and so 53, and 50 gives 109.5 and so
// 110. The ends -100 and 100 land on 12 and 142.
void AdvancedRulesTest::virtualPoint_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("markerY");
    QTest::newRow("centre") << 0 << 0 << 77;
    QTest::newRow("-37") << -37 << 37 << 53;
    QTest::newRow("+37") << 37 << 137 << 101;
    QTest::newRow("+50") << 50 << 150 << 110;
    // Code 100 is the far end of the negative side, not a second centre; the positive side begins
    // at 101.
    QTest::newRow("top") << -100 << 100 << 12;
    QTest::newRow("bottom") << 100 << 200 << 142;
}

void AdvancedRulesTest::virtualPoint()
{
    QFETCH(int, value);
    QFETCH(int, code);
    QFETCH(int, markerY);
    QCOMPARE(VirtualPointCode(value), code);
    QCOMPARE(VirtualPointValue(code), value);
    QCOMPARE(VirtualPointMarkerY(value), markerY);
    QCOMPARE(VirtualPointMarkerYOfCode(code), markerY);
    // A code past 200 stops the slider at its end; the marker follows the formula.
    QCOMPARE(VirtualPointValue(255), 100);
    // Unclamped, 255 stands for 155, and 77 + 100.75 rounds to 178; a clamped value would have
    // given 142.
    QCOMPARE(VirtualPointMarkerYOfCode(255), 178);
}

// A finished key outranks a pressed one: with left pressed and done the picture is Lok.png, not
// Li.png. The other key's press still adds to it, as in LokRi.png.
void AdvancedRulesTest::calibrationPicture_data()
{
    QTest::addColumn<QList<bool>>("flags"); // left pressed, right pressed, left done, right done
    QTest::addColumn<QString>("picture");
    QTest::newRow("nothing") << QList<bool>{false, false, false, false} << "";
    QTest::newRow("left in") << QList<bool>{true, false, false, false} << "Li.png";
    QTest::newRow("right in") << QList<bool>{false, true, false, false} << "Ri.png";
    QTest::newRow("both in") << QList<bool>{true, true, false, false} << "Allin.png";
    QTest::newRow("left ok") << QList<bool>{true, false, true, false} << "Lok.png";
    QTest::newRow("left ok, right in") << QList<bool>{true, true, true, false} << "LokRi.png";
    QTest::newRow("right ok") << QList<bool>{false, true, false, true} << "Rok.png";
    QTest::newRow("right ok, left in") << QList<bool>{true, true, false, true} << "RokLi.png";
    QTest::newRow("both ok") << QList<bool>{true, true, true, true} << "Ok.png";
}

void AdvancedRulesTest::calibrationPicture()
{
    QFETCH(QList<bool>, flags);
    QFETCH(QString, picture);
    // The flags go in by position, both pressed flags before both done flags; another order would
    // still compile, as all four are bool.
    QCOMPARE(CalibrationPicture(flags[0], flags[1], flags[2], flags[3]), picture);
}

// The picture names the side that failed, not the one that finished: left done gives RF.png and
// right done gives LF.png.
void AdvancedRulesTest::timeoutPicture_data()
{
    QTest::addColumn<bool>("leftDone");
    QTest::addColumn<bool>("rightDone");
    QTest::addColumn<QString>("picture");
    QTest::newRow("none") << false << false << "AllFail.png";
    QTest::newRow("left done") << true << false << "RF.png";
    QTest::newRow("right done") << false << true << "LF.png";
    QTest::newRow("both") << true << true << "";
}

void AdvancedRulesTest::timeoutPicture()
{
    QFETCH(bool, leftDone);
    QFETCH(bool, rightDone);
    QFETCH(QString, picture);
    QCOMPARE(CalibrationTimeoutPicture(leftDone, rightDone), picture);
}

// Runs on QCoreApplication without a GUI, so the rules under test must not create widgets or
// pixmaps; pictures are compared by file name.
QTEST_GUILESS_MAIN(AdvancedRulesTest)
#include "tst_advanced_rules.moc"
