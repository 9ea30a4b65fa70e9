// What the user saved on the macro page while the mouse could not take it reaches the key that
// holds the macro also where the program ends before the mouse comes back: the program on the
// default bus, the macro alpha bound to a key and the device image kept by the back arrow; the
// mouse away (asleep, out of range when the tile is clicked, the receiver unplugged within the
// wait before the send) while the user saves new events, another repeat mode, new events and a
// new name, or a new name alone; and then the program ends from the tray and starts again while
// the mouse sleeps on or wakes as the start shows the older device image, or the program is
// killed the moment the saved file lands on disk. And the program ended by a signal within the
// wait before the send, the mouse answering. And a start while the mouse sleeps, the mouse waking
// with its answers slowed while a save waits for its send: nothing goes to the mouse before its
// own data is in, and then the save alone.

#include "tst_e2e_macroawayrun.h"

#include "platform/TrayAvailability.h"

#include <QElapsedTimer>

#include <csignal>
#include <cstring>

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
    void savedAsTheMouseWakes();

private:
    void StartAsleep();
    void CheckKeptButTheSave(const QByteArray& file);
};

// The program ended and started again with the mouse asleep, until the older device image is shown.
void TstE2eMacroAwayEnd::StartAsleep()
{
    run_.End();
    hidusb::SimBus::setPowered(kMouse, false);
    QMetaObject::Connection shown;
    const auto unwatch = qScopeGuard([&shown] { QObject::disconnect(shown); });
    shown = PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, &context_,
                             [&shown](FlashDataMap) { QObject::disconnect(shown); });
    QVERIFY(run_.Start());
    QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!shown, 10000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
}

// alpha's file as saved, and the mouse's whole memory as before the save but the key's macro,
// which holds the save: every other setting kept.
void TstE2eMacroAwayEnd::CheckKeptButTheSave(const QByteArray& file)
{
    const QByteArray saved = MacroFileBlock("alpha", file);
    QCOMPARE(saved.size(), int(sizeof(MacroBlock)));
    QTRY_VERIFY_WITH_TIMEOUT(MacroBlockBytes(Mouse().MacroBlocks[kKey]) == saved, 30000);
    QVERIFY(hidusb::SimBus::waitIdle(15000));
    QVERIFY(kvtest::Settle());
    CheckAsSaved({{"alpha", file}}, "alpha", file);
    if (QTest::currentTestFailed())
        return;
    FlashDataMap expected = before_;
    std::memcpy(&expected.MacroBlocks[kKey], saved.constData(), sizeof(MacroBlock));
    const FlashDataMap mouse = Mouse();
    const auto* got = reinterpret_cast<const unsigned char*>(&mouse);
    const auto* want = reinterpret_cast<const unsigned char*>(&expected);
    const auto differs = std::mismatch(got, got + sizeof(FlashDataMap), want);
    if (differs.first != got + sizeof(FlashDataMap))
        QFAIL(qPrintable(QStringLiteral("the mouse's byte %1 is %2, not %3")
                             .arg(differs.first - got)
                             .arg(*differs.first)
                             .arg(*differs.second)));
}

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

// alpha's new events saved while the mouse sleeps after an offline start; the mouse wakes within
// the wait before the send, its data not in when the wait ends: the send waits for the data, and
// the key gets the save while every other setting stays.
void TstE2eMacroAwayEnd::savedAsTheMouseWakes()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = EndsWithTheTest();
    const auto prompt = qScopeGuard([] { hidusb::SimBus::setLatency(0); });
    const OfflineNotices notices(true);
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    StartAsleep();
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    QTimer::singleShot(300, &context_, [] {
        hidusb::SimBus::setLatency(3000);
        WakeAndLog();
    });
    QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton); // returns after the wait
    CheckKeptButTheSave(kAlphaEvents);
    QCOMPARE(notices.Others(), 0);
}

QTEST_MAIN(TstE2eMacroAwayEnd)
#include "tst_e2e_macroawayend.moc"
