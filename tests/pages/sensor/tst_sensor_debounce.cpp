// The debounce-time panel writes the simulated mouse's key debounce, reports the shown
// text to the summary panel, brings up the short-debounce notice for 0 to 7 ms and puts
// the combo back when the mouse is away.

#include "DialogAnswers.h"
#include "PageFixture.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/DebounceTime.h"

#include <QComboBox>
#include <QtTest>

#include <memory>

using namespace kvtest;

namespace {

// The panel with its page fixture and a record of its reports. Construction only shows the panel;
// the session is opened by Open(), so a test of the widget alone can leave that out.
struct DebouncePanel {
    PageFixture fixture;
    std::unique_ptr<DebounceTime> panel;

    QObject receiver;
    QStringList reports; // what the summary panel was told

    DebouncePanel()
    {
        PostMsg::Connect(&PostMsg::SigDebunce, &receiver,
                         [this](const QString& text) { reports << QStringLiteral("SigDebunce(%1)").arg(text); });
        panel = std::make_unique<DebounceTime>();
        panel->show();
    }

    // Must succeed before a test expects writes. Edits are enabled after the session is open, and
    // Clear() comes last so that traffic from opening is not counted by Sends().
    bool Open()
    {
        if (!fixture.Open())
            return false;
        g_userEditEnabled = true;
        Clear();
        return true;
    }

    void Clear()
    {
        fixture.hub.clear();
        fixture.ClearCallLog();
        reports.clear();
    }

    QComboBox* Combo() const { return panel->findChild<QComboBox*>(QStringLiteral("Debunce")); }
    int Sends() const { return CallsOf(QStringLiteral("ProtocolDataUpdate")).size(); }
    // Reads the simulated mouse's record, so it can be compared with the g_flashData copy.
    int MouseDebounce() const { return fixture.MouseRecord().KeyDebounce; }
};

} // namespace

class TstSensorDebounce : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearAnswers(); }
    // Fails a test that queued an answer for a notice which never appeared. init() drops leftovers
    // first, so one failure does not spread to the next test.
    void cleanup() { QCOMPARE(PendingAnswers(), 0); }
    void choiceWritesAndReports_data();
    void choiceWritesAndReports();
    void noNoticeWhileButtonPageFills();
    void choiceIgnoredWhileEditsDisabled();
    void offlineChoiceIsTakenBack();
    void showingAValue_data();
    void showingAValue();
    void itemTextsTakeTheUnit();
};

void TstSensorDebounce::choiceWritesAndReports_data()
{
    // 7 and 8 sit on either side of the notice limit; 0 and 30 are the ends of the combo.
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("notice");
    QTest::newRow("0 ms") << 0 << true;
    QTest::newRow("4 ms") << 4 << true;
    QTest::newRow("7 ms") << 7 << true;
    QTest::newRow("8 ms") << 8 << false;
    QTest::newRow("30 ms") << 30 << false;
}

void TstSensorDebounce::choiceWritesAndReports()
{
    QFETCH(int, ms);
    QFETCH(bool, notice);
    DebouncePanel d;
    QVERIFY(d.Open());
    // The report carries the row's text, not its number, so the unit has to be set first: row 4 is
    // then reported as "4ms".
    d.panel->SetItemText(ms, QStringLiteral("ms"));
    {
        // A start value that differs from every row.
        const QSignalBlocker blocker(d.Combo());
        // With the combo's signals blocked, this step does not run the change slot. The Clear()
        // below drops whatever the set-up still reported.
        d.panel->SetDebounce(12);
    }
    d.Clear();
    QString seen;
    // Queued before the index changes, because the notice is modal and would otherwise hold up
    // setCurrentIndex() with nobody to close it.
    if (notice)
        AnswerNext(QStringLiteral("NewHong"), &seen);

    d.Combo()->setCurrentIndex(ms);

    QCOMPARE(d.MouseDebounce(), ms);
    QCOMPARE(g_flashData.KeyDebounce, quint8(ms));
    QCOMPARE(d.Sends(), 1);
    QCOMPARE(d.reports, QStringList{QStringLiteral("SigDebunce(%1ms)").arg(ms)});
    QCOMPARE(seen, notice ? QStringLiteral("LessThree") : QString());
}

void TstSensorDebounce::noNoticeWhileButtonPageFills()
{
    DebouncePanel d;
    QVERIFY(d.Open());
    // 3 ms lies in the notice range, so only this flag keeps the notice away. The write and the
    // report still have to happen.
    g_buttonPageRefreshing = true;
    d.Combo()->setCurrentIndex(3);
    g_buttonPageRefreshing = false;
    QCOMPARE(d.MouseDebounce(), 3);
    QCOMPARE(d.reports.size(), 1);
    // No answer was queued: a notice would have been shown modally and never closed.
    QCOMPARE(PendingAnswers(), 0);
}

void TstSensorDebounce::choiceIgnoredWhileEditsDisabled()
{
    DebouncePanel d;
    QVERIFY(d.Open());
    const int before = d.MouseDebounce();
    g_userEditEnabled = false;
    // Choosing the row already shown would emit no signal and prove nothing, so 21 stands in when
    // the mouse already holds 20.
    d.Combo()->setCurrentIndex(before == 20 ? 21 : 20);
    QCOMPARE(d.MouseDebounce(), before);
    QCOMPARE(d.Sends(), 0);
    QCOMPARE(d.reports.size(), 0);
    // The ignored choice stays visible in the combo, unlike the offline case, where it is taken
    // back.
    QCOMPARE(d.Combo()->currentIndex(), before == 20 ? 21 : 20);
}

void TstSensorDebounce::offlineChoiceIsTakenBack()
{
    DebouncePanel d;
    QVERIFY(d.Open());
    {
        const QSignalBlocker blocker(d.Combo());
        // Gives the combo a known row to return to, without going through its change slot.
        d.panel->SetDebounce(12);
    }
    const int before = d.MouseDebounce();
    d.fixture.SetMouseOnline(false);
    // Comes after the mouse is switched off, so the single offline notice expected below can only
    // stem from the choice.
    d.Clear();

    d.Combo()->setCurrentIndex(5);

    QCOMPARE(d.Combo()->currentIndex(), 12);
    QCOMPARE(d.MouseDebounce(), before);
    QCOMPARE(g_flashData.KeyDebounce, quint8(before));
    QCOMPARE(d.Sends(), 0);
    QCOMPARE(d.fixture.hub.count(QStringLiteral("SigMouseOffLineo(0)")), 1);
    QCOMPARE(d.reports.size(), 0);
}

void TstSensorDebounce::showingAValue_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("sends");
    // 15 to 15 leaves the index unchanged, so the slot does not run and nothing is sent. 15 to 16
    // changes it, and the slot sends once.
    QTest::newRow("same value: report only") << 15 << 15 << 0;
    QTest::newRow("new value: the slot writes it") << 15 << 16 << 1;
}

void TstSensorDebounce::showingAValue()
{
    QFETCH(int, shown);
    QFETCH(int, ms);
    QFETCH(int, sends);
    DebouncePanel d;
    QVERIFY(d.Open());
    {
        const QSignalBlocker blocker(d.Combo());
        d.Combo()->setCurrentIndex(shown);
    }
    d.Clear();

    d.panel->SetDebounce(ms);

    QCOMPARE(d.Combo()->currentIndex(), ms);
    QCOMPARE(d.Sends(), sends);
    QCOMPARE(d.MouseDebounce(), sends ? ms : d.MouseDebounce());
    // The write reports once, the showing once more.
    QStringList expected;
    // Runs sends + 1 times: one report for 0 sends, two equal ones for 1. No unit was set here, so
    // the text is the bare number, "16".
    for (int i = 0; i <= sends; ++i)
        expected << QStringLiteral("SigDebunce(%1)").arg(ms);
    QCOMPARE(d.reports, expected);
}

void TstSensorDebounce::itemTextsTakeTheUnit()
{
    DebouncePanel d;
    // The session is not opened: item texts, size and focus policy belong to the widget alone.
    // Rows 0 to 30 inclusive make 31.
    for (int n = 0; n <= 30; ++n)
        d.panel->SetItemText(n, QStringLiteral("ms"));
    QCOMPARE(d.Combo()->count(), 31);
    QCOMPARE(d.Combo()->itemText(0), QStringLiteral("0ms"));
    QCOMPARE(d.Combo()->itemText(30), QStringLiteral("30ms"));
    QCOMPARE(d.Combo()->size(), QSize(131, 30));
    QCOMPARE(d.Combo()->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TstSensorDebounce)
#include "tst_sensor_debounce.moc"
