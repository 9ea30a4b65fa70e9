// Where a row marker scrolls the row list, and what a press on the page does to the chooser.

#include "pages/buttons/ButtonPageRules.h"

#include <QtTest>

using namespace ButtonPageRules;

// Checks the button page's rules as plain function calls and table lookups, with no page or widget
// built. Qt Test pairs each slot with the slot of the same name ending in _data: that one runs
// first and fills a table, then the check runs once per row and fetches its columns by name.
// Column names and types must therefore agree between the two. The wheel debounce check has no
// table, and the checks share no changing state, so their order does not matter.
class ButtonRulesTest : public QObject {
    Q_OBJECT
private slots:
    void markerPositions_data();
    void markerPositions();
    void pressEffect_data();
    void pressEffect();
    void mediaLanguageKeys_data();
    void mediaLanguageKeys();
    void mirroredKeyCount_data();
    void mirroredKeyCount();
    void wheelDebounceIndexes();
};

void ButtonRulesTest::markerPositions_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("position");
    // Steps of 20 up to marker 12 at 220, then uneven ones: 260, 280, 320, 360. Past marker 12 a
    // formula such as 20 * (n - 1) would be wrong: it gives 240 for marker 13, not 260.
    const int expected[16] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 260, 280, 320, 360};
    for (int n = 1; n <= 16; ++n)
        QTest::addRow("marker %d", n) << n << expected[n - 1];
}

void ButtonRulesTest::markerPositions()
{
    QFETCH(int, marker);
    QFETCH(int, position);
    // Markers count from 1 and the table from 0, so marker 13 reads element 12, which is 260.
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

    // The first and last points both lie in the form's first rectangle and differ only in x.
    // Measured from that rectangle's corner (7, 380) they are (293, 70) and (493, 70), and only
    // the second falls within the x range 445 to 645 of the third rectangle.
    const QPoint emptyRowList(300, 450), rowList(160, 100), picture(300, 200), chooserList(500, 450);
    // The four rows with another mouse button expect no effect, whatever is open and wherever the
    // press lands.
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
    // Same point as in the closed case above, but here the chooser closes while the rows stay
    // checked, so neither result can be derived from the other.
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

void ButtonRulesTest::mediaLanguageKeys_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::newRow("first") << 0 << "Player"
                           << "0x0183";
    QTest::newRow("play/pause") << 1 << "StartPause_2"
                                << "0x00CD";
    // The key comes from the entry's usage, not from its button's name, so renaming a button must
    // not change the expected key.
    QTest::newRow("stop on the button named Mute") << 4 << "Mute"
                                                   << "0x00B7";
    QTest::newRow("volume up on VolumeDown") << 6 << "VolumeDown"
                                             << "0x00E9";
    QTest::newRow("last") << 17 << "VolumeDown_11"
                          << "0x022A";
}

void ButtonRulesTest::mediaLanguageKeys()
{
    QFETCH(int, entry);
    QFETCH(QString, button);
    QFETCH(QString, key);
    const ButtonPageRules::MediaUsage& media = ButtonPageRules::MediaUsageTable[size_t(entry)];
    QCOMPARE(QString::fromLatin1(media.Button), button);
    // The key is text: 0x and four upper-case hex digits, padded with zeros, so usage 0xB7 gives
    // 0x00B7.
    QCOMPARE(ButtonPageRules::MediaLanguageKey(media.Usage), key);
}

void ButtonRulesTest::mirroredKeyCount_data()
{
    QTest::addColumn<int>("keyNumber");
    QTest::addColumn<int>("mirrored");
    // Counts are held within 0 to 16: -3 becomes 0 and 17 becomes 16, while 6 and 16 pass
    // unchanged.
    QTest::newRow("missing") << 0 << 0;
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("six") << 6 << 6;
    QTest::newRow("sixteen") << 16 << 16;
    QTest::newRow("beyond the image") << 17 << 16;
}

void ButtonRulesTest::mirroredKeyCount()
{
    QFETCH(int, keyNumber);
    QFETCH(int, mirrored);
    QCOMPARE(ButtonPageRules::MirroredKeyCount(keyNumber), mirrored);
}

void ButtonRulesTest::wheelDebounceIndexes()
{
    // Items stand 10 ms apart starting at 10 ms, so 30 ms is index 30 / 10 - 1 = 2.
    QCOMPARE(ButtonPageRules::WheelDebounceIndex(30), 2);
    QCOMPARE(ButtonPageRules::WheelDebounceIndex(60), 5);
    QCOMPARE(ButtonPageRules::WheelDebounceIndex(0), -1); // no item: the combo shows none
    // The way back from index to time: (9 + 1) * 10 = 100 ms for index 9.
    QCOMPARE(ButtonPageRules::WheelDebounceMs(0), 10);
    QCOMPARE(ButtonPageRules::WheelDebounceMs(9), 100);
}

QTEST_APPLESS_MAIN(ButtonRulesTest)
#include "tst_buttons_rules.moc"
