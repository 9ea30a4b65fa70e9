// What the user saved on the macro page while the mouse could not take it reaches the key that
// holds the macro also where the program ends before the mouse comes back: the program on the
// default bus, the macro alpha bound to a key and the device image kept by the back arrow; the
// mouse away (asleep, out of range when the tile is clicked, the receiver unplugged within the
// wait before the send) while the user saves new events, another repeat mode, new events and a
// new name, or a new name alone; and then the program ends from the tray and starts again while
// the mouse sleeps on or wakes as the start shows the older device image, or the program is
// killed the moment the saved file lands on disk. And the program ended by a signal within the
// wait before the send, the mouse answering.

#include "tst_e2e_macroawayrun.h"

#include "platform/TrayAvailability.h"

#include <QElapsedTimer>

#include <csignal>

#include <unistd.h>

using namespace macrorun;
using namespace shelltest;

class TstE2eMacroAwayEnd : public QObject, public macrorun::AwayRun {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void savedWhileAwayReachesTheKey_data()
    {
        SavedWhileAwayRows({"tray exit, offline start", "tray exit, waking start", "kill"});
    }
    void savedWhileAwayReachesTheKey() { SavedWhileAwayReachesTheKey(); }
    void endedWithinTheWaitSendsTheSave_data();
    void endedWithinTheWaitSendsTheSave();
};

void TstE2eMacroAwayEnd::endedWithinTheWaitSendsTheSave_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("TERM") << SIGTERM;
    QTest::newRow("INT") << SIGINT;
    QTest::newRow("HUP") << SIGHUP;
}

// The mouse there, alpha's new events saved, and the signal sent to the program's process
// within the wait before the send: the program ends as the tray's Exit ends it, the save sent.
void TstE2eMacroAwayEnd::endedWithinTheWaitSendsTheSave()
{
    QFETCH(int, signal);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = qScopeGuard([this] {
        run_.End();
        kvtest::ClearAnswers();
    });
    struct sigaction before { };
    QCOMPARE(::sigaction(signal, nullptr, &before), 0);
    const OfflineNotices notices(true);
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    // Left to the test's own handling, or the default one, the signal would end this process.
    struct sigaction taken { };
    QCOMPARE(::sigaction(signal, nullptr, &taken), 0);
    QVERIFY2(taken.sa_handler != before.sa_handler, "the program leaves the signal to end it at once");
    ClickTile();

    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    const QByteArray saved = MacroFileBlock("alpha", kAlphaEvents);
    bool sentBeforeTheSignal = true;
    bool sentAtTheSignal = false;
    const auto sendSignal = [&sentBeforeTheSignal, &sentAtTheSignal, &saved, signal] {
        sentBeforeTheSignal = MacroBlockBytes(Mouse().MacroBlocks[kKey]) == saved;
        ::kill(::getpid(), signal);
        // The events of the next passes of the wait: the save is sent there, at once.
        QElapsedTimer passes;
        passes.start();
        while (!sentAtTheSignal && passes.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            sentAtTheSignal = hidusb::SimBus::waitIdle(3000) && MacroBlockBytes(Mouse().MacroBlocks[kKey]) == saved;
        }
    };
    // The signal comes in the first pass of the wait that the Save starts.
    QTimer::singleShot(0, this, [this, sendSignal] {
        QTimer::singleShot(0, this, sendSignal);
        QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!sentBeforeTheSignal);
    QVERIFY(sentAtTheSignal);
    run_.End();
    CheckAsSaved({{"alpha", kAlphaEvents}}, "alpha", kAlphaEvents);
    QCOMPARE(notices.Others(), 0);
}

QTEST_MAIN(TstE2eMacroAwayEnd)
#include "tst_e2e_macroawayend.moc"
