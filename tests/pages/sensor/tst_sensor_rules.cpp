// The sensor page's decision tables: rate codes, the high rates of each receiver class,
// sleep codes, lift-off lists by model, the sensor-mode rule of a fill and tips places.

#include "pages/sensor/SensorRules.h"

#include <QtTest>

using namespace sensor;

// Checks the sensor page's lookup functions by value alone, with no widget and no mouse. Each slot
// with a _data partner runs once per row of that partner's table, and the other slots hold their
// expected values inline. A lookup that finds nothing is read through value_or(-1), so -1 in a
// table stands for "no answer" and not for a real index or code. The slots share no state and can
// run in any order.
class TstSensorRules : public QObject {
    Q_OBJECT
private slots:
    void rateCodes_data();
    void rateCodes();
    void receiverClassRates_data();
    void receiverClassRates();
    void sleepCodes();
    void lodLists_data();
    void lodLists();
    void modeAfterFill_data();
    void modeAfterFill();
    void tipsPlaces();
};

void TstSensorRules::rateCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("high");
    // The codes do not follow the rates. 1000 Hz is 1 and the codes double as the rate falls (2,
    // 4, 8), while the faster rates go on from 16. The index does rise with the rate, so code 8
    // gives index 0 and code 1 gives index 3.
    QTest::newRow("125") << 8 << 0 << false;
    QTest::newRow("250") << 4 << 1 << false;
    QTest::newRow("500") << 2 << 2 << false;
    QTest::newRow("1000") << 1 << 3 << false;
    QTest::newRow("2000") << 16 << 4 << true;
    QTest::newRow("4000") << 32 << 5 << true;
    QTest::newRow("8000") << 64 << 6 << true;
    // 3 is the codes 1 and 2 added together. It must find nothing, so codes are matched whole and
    // not bit by bit.
    QTest::newRow("unknown 3") << 3 << -1 << false;
    QTest::newRow("unknown 0") << 0 << -1 << false;
}

void TstSensorRules::rateCodes()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(bool, high);
    QCOMPARE(RateIndexOfCode(code).value_or(-1), index);
    QCOMPARE(IsHighRateCode(code), high);
}

void TstSensorRules::receiverClassRates_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("shown"); // which of 2000, 4000, 8000 Hz show
    QTest::addColumn<bool>("locksCorded");
    QTest::newRow("1 kHz receiver") << 0 << 0 << "---" << false;
    QTest::newRow("cable") << 2 << 0 << "---" << false;
    QTest::newRow("4 kHz receiver") << 1 << 1 << "24-" << true;
    // A higher level does not mean faster rates: level 1 shows 2000 and 4000 Hz, level 2 only 2000
    // Hz.
    QTest::newRow("2 kHz receiver") << 4 << 2 << "2--" << true;
    // Classes 3 and 5 share level 3 but differ in the Corded lock, so the lock cannot be worked
    // out from the level.
    QTest::newRow("class 3") << 3 << 3 << "248" << false;
    QTest::newRow("8 kHz receiver") << 5 << 3 << "248" << true;
    QTest::newRow("unknown class") << 9 << -1 << "" << false;
}

void TstSensorRules::receiverClassRates()
{
    QFETCH(int, deviceType);
    QFETCH(int, level);
    QFETCH(QString, shown);
    QFETCH(bool, locksCorded);
    QCOMPARE(HighRateLevel(deviceType).value_or(-1), level);
    QCOMPARE(ReceiverLocksCorded(deviceType), locksCorded);
    // A level of -1 has no rates. The return keeps the empty result from being dereferenced below.
    if (level < 0) {
        QVERIFY(!HighRatesOfLevel(level));
        return;
    }
    const HighRates rates = *HighRatesOfLevel(level);
    // Spells the three flags as text, so a failure prints which rate differs: level 2 gives "2--".
    QCOMPARE(QString(QLatin1Char(rates.Show2000 ? '2' : '-')) + QLatin1Char(rates.Show4000 ? '4' : '-')
                 + QLatin1Char(rates.Show8000 ? '8' : '-'),
             shown);
}

void TstSensorRules::sleepCodes()
{
    const QList<int> codes{1, 3, 6, 12, 18, 30, 60, 90};
    for (int i = 0; i < codes.size(); ++i) {
        QCOMPARE(kSleepCodes[size_t(i)], codes[i]);
        QCOMPARE(SleepIndexOfCode(codes[i]).value_or(-1), i);
    }
    // 2 lies between the codes 1 and 3 and still finds nothing: a code is never rounded to a
    // neighbour.
    QVERIFY(!SleepIndexOfCode(0));
    QVERIFY(!SleepIndexOfCode(2));
    QVERIFY(!SleepIndexOfCode(255));
}

void TstSensorRules::lodLists_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("codes"); // code of each item
    // Here the codes do not follow the item order: the first item, 0.7mm, has code 3.
    QTest::newRow("3950: three items") << "3950" << QStringList{"0.7mm", "1mm", "2mm"} << QList<int>{3, 1, 2};
    QTest::newRow("3955: five items") << "3955" << QStringList{"0.7mm", "0.9mm", "1.2mm", "1.4mm", "1.6mm"}
                                      << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("other: two items") << "3395" << QStringList{"1mm", "2mm"} << QList<int>{1, 2};
    QTest::newRow("empty model: two items") << "" << QStringList{"1mm", "2mm"} << QList<int>{1, 2};
}

void TstSensorRules::lodLists()
{
    QFETCH(QString, model);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, codes);
    const QStringList listed = LodItems(LodListForModel(model));
    QCOMPARE(listed, items);
    for (int i = 0; i < items.size(); ++i) {
        // The list is identified by its length alone, which works because the three lists have 3,
        // 5 and 2 items.
        QCOMPARE(LodCodeOfIndex(items.size(), i).value_or(-1), codes[i]);
        // The value looked up is the code less one: 0.7mm of the 3950 has code 3, so value 2 must
        // lead back to index 0.
        QCOMPARE(LodIndexOfValue(items.size(), codes[i] - 1), i);
    }
    QVERIFY(!LodCodeOfIndex(items.size(), items.size()));
    QVERIFY(!LodCodeOfIndex(items.size(), -1));
}

void TstSensorRules::modeAfterFill_data()
{
    QTest::addColumn<bool>("hasModes");
    QTest::addColumn<bool>("wired");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("index"); // -1: combo keeps its index
    QTest::addColumn<bool>("hideCorded");
    // Having no modes outweighs the cable and the high rate: the index is left alone.
    QTest::newRow("model without modes") << false << true << 5 << 64 << false << -1 << false;
    QTest::newRow("on the cable: Corded") << true << true << 0 << 1 << false << 2 << false;
    QTest::newRow("4 kHz receiver at 4000 Hz: Corded") << true << false << 1 << 32 << false << 2 << false;
    QTest::newRow("1 kHz receiver at 4000 Hz: stored mode") << true << false << 0 << 32 << true << 1 << true;
    // Corded needs both a receiver that locks it and a high rate. This receiver locks, but code 1
    // is not a high rate, so the stored mode stays.
    QTest::newRow("8 kHz receiver at 1000 Hz: stored mode") << true << false << 5 << 1 << true << 1 << true;
    QTest::newRow("2 kHz receiver at 2000 Hz: Corded") << true << false << 4 << 16 << false << 2 << false;
}

void TstSensorRules::modeAfterFill()
{
    QFETCH(bool, hasModes);
    QFETCH(bool, wired);
    QFETCH(int, deviceType);
    QFETCH(int, rate);
    QFETCH(bool, enabled);
    QFETCH(int, index);
    QFETCH(bool, hideCorded);
    // The last argument is the stored mode, so an expected index of 1 means it was kept.
    const ModeShown shown = ModeAfterFill(hasModes, wired, deviceType, rate, 1);
    QCOMPARE(shown.Enabled, enabled);
    QCOMPARE(shown.Index.value_or(-1), index);
    QCOMPARE(shown.HideCorded, hideCorded);
}

void TstSensorRules::tipsPlaces()
{
    const ToggleTipsX ripple{120, 175, 100, 175};
    QCOMPARE(TogglePanelTipsX(QStringLiteral("cntr"), ripple).value_or(-1), 120);
    QCOMPARE(TogglePanelTipsX(QStringLiteral("en"), ripple).value_or(-1), 175);
    QCOMPARE(TogglePanelTipsX(QStringLiteral("ar"), ripple).value_or(-1), 100);
    QCOMPARE(TogglePanelTipsX(QStringLiteral("pty"), ripple).value_or(-1), 175);
    QVERIFY(!TogglePanelTipsX(QStringLiteral("xx"), ripple));
    // The codes are case sensitive: "en" has a place, "EN" has none.
    QVERIFY(!TogglePanelTipsX(QStringLiteral("EN"), ripple));

    // QPoint only carries the two x values, so that one comparison checks both. (-1, -1) stands
    // for a code without places.
    const auto page = [](const char* code) {
        const std::optional<PageTipsX> p = PageTipsPlaces(QLatin1String(code));
        return p ? QPoint(p->Mode, p->Performance) : QPoint(-1, -1);
    };
    QCOMPARE(page("Fr"), QPoint(213, 600));
    QCOMPARE(page("cn"), QPoint(160, 530));
    QCOMPARE(page("ko"), QPoint(203, 530));
    QCOMPARE(page("pl"), QPoint(178, 630));
    QCOMPARE(page("xby"), QPoint(230, 630));
    QCOMPARE(page("De"), QPoint(236, 630));
    QCOMPARE(page("zz"), QPoint(-1, -1));
}

QTEST_APPLESS_MAIN(TstSensorRules)
#include "tst_sensor_rules.moc"
