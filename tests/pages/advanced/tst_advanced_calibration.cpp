// Key calibration against the simulated mouse: the start puts the mouse into adjust
// mode; its travel reports move the picture until both keys are done; the button stops
// a running calibration; the time-out (shortened here) shows which key failed.

#include "tst_advanced_support.h"

#include "pages/advanced/KeyVoice.h"

#include <QLabel>
#include <QToolButton>

using namespace advancedtest;

namespace {

// Holds one open page per test. The panel and the button belong to the page, so the two pointers
// are borrowed; they are null until Open() has returned true.
struct Calibration {
    AdvancedPage advanced;
    KeyVoice* panel = nullptr;
    QToolButton* button = nullptr;

    // The default of 60 seconds keeps the time-out from ending a calibration in tests that are
    // about something else. When the page does not open, the function returns before it looks up
    // any widget.
    bool Open(int timeoutMs = 60000)
    {
        if (!advanced.Open())
            return false;
        panel = advanced.Get<KeyVoice>("KeyVoiceTab");
        panel->SetTimeoutForTesting(timeoutMs);
        button = advanced.In<QToolButton>("KeyVoiceTab", "toolButton");
        return true;
    }
    // The picture the panel shows, by file name.
    QString Picture() const
    {
        const QString sheet = advanced.In("KeyVoiceTab", "KeyPairWidget")->styleSheet();
        const int end = sheet.indexOf(QLatin1String(".png"));
        // Searches backwards from ".png" for the slash before the name. In "url(:/x/Li.png)" the
        // slash is at 7 and ".png" at 10, so the result starts at 8 and has 10 - 7 + 3 = 6
        // characters: "Li.png".
        return sheet.mid(sheet.lastIndexOf(QLatin1Char('/'), end) + 1,
                         end - sheet.lastIndexOf(QLatin1Char('/'), end) + 3);
    }
    QString Status() const { return advanced.In<QLabel>("KeyPairWidget", "label")->text(); }
    // The mouse reports key travel; the panel shows the picture that follows.
    static void Travel(int left, int right) { hidusb::SimBus::keyTravel(PageFixture::Mouse, left, right); }
};

} // namespace

// g_calibrationState is global and outlives the page of a single test, which is why the tests
// check that its flags are cleared at the end of a calibration.
class TstAdvancedCalibration : public QObject {
    Q_OBJECT
private slots:
    void leftThenRightSucceeds();
    void bothKeysThenRightFirst();
    void stopByTheButton();
    void timeOut_data();
    void timeOut();
};

void TstAdvancedCalibration::leftThenRightSucceeds()
{
    Calibration c;
    QVERIFY(c.Open());
    QCOMPARE(c.Picture(), QStringLiteral("Nromal.png"));
    QTest::mouseClick(c.button, Qt::LeftButton);
    // Checked without waiting: the mouse must already be in adjust mode when the click returns.
    QVERIFY(hidusb::SimBus::state(PageFixture::Mouse).adjustMode);
    QCOMPARE(c.Status(), QStringLiteral("校准中"));
    QCOMPARE(c.button->text(), QStringLiteral("停止校准"));

    // A key is done after it went down and came back up, here travel 100 and then 0. Left goes
    // through Li and Lok, then right through LokRi to Ok.
    const QList<std::pair<std::pair<int, int>, QString>> steps{{{100, 0}, QStringLiteral("Li.png")},
                                                               {{0, 0}, QStringLiteral("Lok.png")},
                                                               {{0, 100}, QStringLiteral("LokRi.png")},
                                                               {{0, 0}, QStringLiteral("Ok.png")}};
    for (const auto& step : steps) {
        Calibration::Travel(step.first.first, step.first.second);
        // Each picture is awaited before the next report is sent; otherwise a later report could
        // replace the picture before it was compared.
        QTRY_COMPARE(c.Picture(), step.second);
    }
    QCOMPARE(c.Status(), QStringLiteral("校准完成"));
    QCOMPARE(c.button->text(), QStringLiteral("开始校准"));
    QCOMPARE(int(g_calibrationState.Active), 0);
}

void TstAdvancedCalibration::bothKeysThenRightFirst()
{
    Calibration c;
    QVERIFY(c.Open());
    QTest::mouseClick(c.button, Qt::LeftButton);
    Calibration::Travel(100, 100);
    QTRY_COMPARE(c.Picture(), QStringLiteral("Allin.png"));
    // Right returns to 0 while left stays at 100, so right is done and left is still down.
    Calibration::Travel(100, 0);
    QTRY_COMPARE(c.Picture(), QStringLiteral("RokLi.png"));
}

void TstAdvancedCalibration::stopByTheButton()
{
    Calibration c;
    QVERIFY(c.Open());
    QTest::mouseClick(c.button, Qt::LeftButton);
    Calibration::Travel(100, 0);
    QTRY_COMPARE(c.Picture(), QStringLiteral("Li.png"));
    QTest::mouseClick(c.button, Qt::LeftButton);
    // The stop takes effect within the click, so the picture is compared without waiting.
    QCOMPARE(c.Picture(), QStringLiteral("Nromal.png"));
    QCOMPARE(c.button->text(), QStringLiteral("开始校准"));
    QCOMPARE(int(g_calibrationState.LeftPressed), 0);
    // A new start begins with every flag clear: the left key must be pressed again.
    QTest::mouseClick(c.button, Qt::LeftButton);
    // Only the right key moves now. A left flag kept from the stopped run would show a picture
    // that combines both keys instead of Ri.png.
    Calibration::Travel(0, 100);
    QTRY_COMPARE(c.Picture(), QStringLiteral("Ri.png"));
}

void TstAdvancedCalibration::timeOut_data()
{
    QTest::addColumn<QList<int>>("travel"); // pairs of left, right
    QTest::addColumn<QString>("shown");     // before the time-out
    QTest::addColumn<QString>("picture");
    QTest::newRow("no key") << QList<int>{} << "Nromal.png"
                            << "AllFail.png";
    // Four values are two reports: left down, then left up. The left key is done, so the failure
    // picture names only the right one.
    QTest::newRow("left done") << QList<int>{100, 0, 0, 0} << "Lok.png"
                               << "RF.png";
    QTest::newRow("right done") << QList<int>{0, 100, 0, 0} << "Rok.png"
                                << "LF.png";
    // A key that went down but never came up counts as not done, so the result is the same as with
    // no key at all.
    QTest::newRow("left only at the bottom") << QList<int>{100, 0} << "Li.png"
                                             << "AllFail.png";
}

void TstAdvancedCalibration::timeOut()
{
    QFETCH(QList<int>, travel);
    QFETCH(QString, shown);
    QFETCH(QString, picture);
    Calibration c;
    QVERIFY(c.Open());
    QTest::mouseClick(c.button, Qt::LeftButton);
    // Takes the values in pairs: four values send two reports, and an empty list sends none.
    for (int i = 0; i + 1 < travel.size(); i += 2)
        Calibration::Travel(travel[i], travel[i + 1]);
    // The reports must have arrived before the time-out is shortened, or the calibration could
    // fail with a key still unfinished.
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QTRY_COMPARE(c.Picture(), shown);
    // The new time-out applies to the calibration already running. Set before the start, 1 ms
    // would leave no time for the reports.
    c.panel->SetTimeoutForTesting(1);
    QTRY_COMPARE(c.Status(), QStringLiteral("校准失败"));
    // Needs no wait of its own: the picture must have changed by the time the status shows the
    // failure.
    QCOMPARE(c.Picture(), picture);
    QCOMPARE(c.button->text(), QStringLiteral("开始校准"));
    QCOMPARE(int(g_calibrationState.Active), 0);
}

// The page consists of widgets, so the test needs a QApplication.
QTEST_MAIN(TstAdvancedCalibration)
#include "tst_advanced_calibration.moc"
