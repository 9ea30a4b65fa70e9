// Where a row marker scrolls the row list, and what a press on the page does to the chooser.

#include "pages/buttons/ButtonPageRules.h"

#include <QtTest>

using namespace ButtonPageRules;

class ButtonRulesTest : public QObject {
    Q_OBJECT
private slots:
    void markerPositions_data();
    void markerPositions();
    void pressEffect_data();
    void pressEffect();
};

void ButtonRulesTest::markerPositions_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("position");
    const int expected[16] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 260, 280, 320, 360};
    for (int n = 1; n <= 16; ++n)
        QTest::addRow("marker %d", n) << n << expected[n - 1];
}

void ButtonRulesTest::markerPositions()
{
    QFETCH(int, marker);
    QFETCH(int, position);
    QCOMPARE(kMarkerSliderPositions[marker - 1], position);
}

namespace {

// The form's rectangles.
const ChooserRects kForm{QRect(7, 380, 862, 216), QRect(150, 2, 480, 212), QRect(445, -11, 201, 241),
                         QRect(0, 0, 213, 238), QRect(220, 0, 432, 356)};

} // namespace

void ButtonRulesTest::pressEffect_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("clearRows");
    QTest::addColumn<bool>("close");

    const QPoint emptyRowList(300, 450), rowList(160, 100), picture(300, 200), chooserList(500, 450);
    QTest::newRow("closed, right button") << 0 << 4 << emptyRowList << false << false << false;
    QTest::newRow("closed, right button on the picture") << 0 << 4 << picture << false << false << false;
    QTest::newRow("category list, right button") << 1 << 4 << emptyRowList << false << false << false;
    QTest::newRow("sub-list, middle button") << 1 << 0 << rowList << false << false << false;
    QTest::newRow("closed, empty row list") << 0 << 4 << emptyRowList << true << true << true;
    QTest::newRow("closed, inside the row list as compared") << 0 << 4 << rowList << true << false << false;
    QTest::newRow("closed, on the picture") << 0 << 4 << picture << true << true << true;
    QTest::newRow("category list, empty row list") << 1 << 4 << emptyRowList << true << true << true;
    QTest::newRow("category list, empty part of the list") << 1 << 4 << chooserList << true << false << false;
    QTest::newRow("sub-list, empty row list") << 1 << 3 << emptyRowList << true << true << true;
    QTest::newRow("sub-list, inside the row list as compared") << 1 << 0 << rowList << true << false << true;
    QTest::newRow("sub-list, on the picture") << 1 << 7 << picture << true << true << true;
}

void ButtonRulesTest::pressEffect()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QPoint, p);
    QFETCH(bool, left);
    QFETCH(bool, clearRows);
    QFETCH(bool, close);
    const PressEffect effect = ChooserPressEffect(first, second, p, left, kForm);
    QCOMPARE(effect.clearRows, clearRows);
    QCOMPARE(effect.close, close);
}

QTEST_APPLESS_MAIN(ButtonRulesTest)
#include "tst_buttons_rules.moc"
