// A save's mark of not yet being on the mouse ends only as data read from the mouse shows the
// save on its keys, never as the program's own image says: the program on the default bus with
// the macro alpha; alpha's new events saved while no key holds alpha and then bound to a key on
// the button page, after which a profile is imported or another program changes the key; or
// saved on a key of a mouse that answers every write as taken and keeps none of them for a
// while, or renamed there, and then the mouse wakes, the program starts again or the user
// chooses the language.

#include "tst_e2e_macroreadbackrun.h"

#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"

using namespace macrorun;
using namespace shelltest;

class TstE2eMacroReadBack : public QObject, public macrorun::ReadBackRun {
    Q_OBJECT
private slots:
    void init() { StartFunction(); }
    void cleanup() { EndFunction(); }
    void saveBoundLaterGoesOnceTheMouseShowsIt_data();
    void saveBoundLaterGoesOnceTheMouseShowsIt();
    void saveTheMouseDoesNotKeepStaysMarked_data();
    void saveTheMouseDoesNotKeepStaysMarked();
    void renameTheMouseDoesNotKeepReachesTheKey();
};

void TstE2eMacroReadBack::saveBoundLaterGoesOnceTheMouseShowsIt_data()
{
    QTest::addColumn<QString>("between"); // what changes the key after the bind
    QTest::addColumn<QStringList>("then");
    QTest::addColumn<QByteArray>("held"); // the file whose events the key holds at the end
    QTest::addColumn<QString>("notice");  // the language key of the notice; none
    QTest::newRow("a profile imported, then a wake")
        << "import" << QStringList{"wake"} << kAlpha << "DialogMacroFromMouse";
    QTest::newRow("the key changed in the mouse, then a wake")
        << "key changed" << QStringList{"wake"} << ChangedInMouse(kAlphaEvents) << "DialogMacroFromMouse";
    QTest::newRow("the key changed in the mouse, then a start")
        << "key changed" << QStringList{"start"} << ChangedInMouse(kAlphaEvents) << QString();
}

// alpha, on no key, has new events saved with the mouse answering: nothing is sent and the save
// is marked. Bound to row 4 on the button page, the key takes the save and the mouse's data read
// back shows it: the mark goes, so that a profile imported afterwards, or another program's
// change of the key, stays on the key at the next wake or start, the file following it, told
// where the macro is shown.
void TstE2eMacroReadBack::saveBoundLaterGoesOnceTheMouseShowsIt()
{
    QFETCH(QString, between);
    QFETCH(QStringList, then);
    QFETCH(QByteArray, held);
    QFETCH(QString, notice);
    StartOnAlpha(false);
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    Save();
    CheckKeys({});
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlphaEvents}}));
    QCOMPARE(Marked(), QStringList{"alpha"});

    hidusb::SimBus::clearLog();
    run_.Bind("StartPause", "alpha");
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlphaEvents)}});
    QTRY_COMPARE_WITH_TIMEOUT(Marked(), QStringList(), 5000); // the mouse's data read back shows the save
    QCOMPARE(ImageReads(), 1);

    QString told;
    if (between == "import") {
        Import(WithMacroOnKey(Mouse(), QStringLiteral("alpha"), kAlpha), &told);
        CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlpha)}});
    } else {
        QVERIFY(ChangeKeyInMouse());
        if (!notice.isEmpty())
            Tell(&told);
    }
    for (const QString& step : then)
        Then(step);
    CheckEnd(QStringLiteral("alpha"), held, told, notice);
}

void TstE2eMacroReadBack::saveTheMouseDoesNotKeepStaysMarked_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("wake") << "wake";
    QTest::newRow("start") << "start";
    QTest::newRow("language") << "language";
}

// alpha bound to row 4 and its new events saved while the mouse answers every write as taken
// and keeps none: the mouse's data read back shows the key's older macro, so the mark and the
// file stay as the user saved them, the save is sent once more and nothing is asked again and
// again. Once the mouse keeps what it takes, the next wake, start or language change sends
// the save, and the mark goes as the mouse's data shows it.
void TstE2eMacroReadBack::saveTheMouseDoesNotKeepStaysMarked()
{
    QFETCH(QString, then);
    StartOnAlpha(true);
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    hidusb::SimBus::setWritesKept(kMouse, false);
    hidusb::SimBus::clearLog();
    Save();
    CheckNotKept({{"alpha", kAlphaEvents}}, QStringLiteral("alpha"));

    hidusb::SimBus::setWritesKept(kMouse, true);
    Then(then);
    CheckEnd(QStringLiteral("alpha"), kAlphaEvents, QString(), QString());
}

// alpha bound to row 4 and renamed gamma while the mouse answers every write as taken and keeps
// none: the mouse's data read back shows alpha on the key, so the rename's mark stays and no
// file of alpha is made again. Once the mouse keeps what it takes, a wake carries gamma to the
// key, and the mark goes as the mouse's data shows it.
void TstE2eMacroReadBack::renameTheMouseDoesNotKeepReachesTheKey()
{
    StartOnAlpha(true);
    run_.Show("MacroButton");
    hidusb::SimBus::setWritesKept(kMouse, false);
    hidusb::SimBus::clearLog();
    Rename(QStringLiteral("alpha"), QStringLiteral("gamma"));
    CheckNotKept({{"gamma", kAlpha}}, QStringLiteral("gamma"));

    hidusb::SimBus::setWritesKept(kMouse, true);
    Wake();
    CheckEnd(QStringLiteral("gamma"), kAlpha, QString(), QString());
}

QTEST_MAIN(TstE2eMacroReadBack)
#include "tst_e2e_macroreadback.moc"
