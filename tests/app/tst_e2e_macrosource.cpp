// Each image the macro page takes is judged by where it came from (the mouse's own data, the
// cached image, the program's own image), each taken send of a marked save is read back, and
// a save's sends carry the newest save: the program on the default bus with the macro alpha;
// alpha saved twice within the wait before its send; the program started while the mouse is
// away and the language chosen the moment the mouse is back; a language change or an image
// asked for that shows no macro key while the mouse keeps nothing, and then a wake or a save;
// alpha renamed gamma, the mouse away and the language chosen.

#include "tst_e2e_macroawayrun.h"
#include "tst_e2e_macroreadbackrun.h"

#include "ClickCheckBox.h"

#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTimer>

using namespace macrorun;
using namespace shelltest;

namespace {

// alpha with a pause of 100 ms and a release of B added after kAlphaEvents.
const QByteArray kAlphaEventsTwice = kAlphaEvents + "100ms\n0x05 1 1\n";
// kAlphaEvents repeated until any key is pressed.
const QByteArray kAlphaEventsRepeat = "255" + kAlphaEvents.mid(1);

} // namespace

class TstE2eMacroSource : public QObject, public macrorun::ReadBackRun {
    Q_OBJECT
private slots:
    void init() { StartFunction(); }
    void cleanup() { EndFunction(); }
    void secondSaveWithinTheWaitIsTheOneSent_data();
    void secondSaveWithinTheWaitIsTheOneSent();
    void cachedImageAtALanguageChangeRewritesNoFile_data();
    void cachedImageAtALanguageChangeRewritesNoFile();
    void sendAtAWakeIsReadBack_data();
    void sendAtAWakeIsReadBack();
    void renamedAwayNameComesNotBackFromTheCachedImage_data();
    void renamedAwayNameComesNotBackFromTheCachedImage();
    void renamedAwayNameComesNotBackAfterAKill();

private:
    // The language chosen on the settings page, and what it brings taken in.
    void ChooseLanguage() { Then(QStringLiteral("language")); }
    // alpha bound to row 4 renamed gamma with the mouse keeping: its data read back shows gamma
    // and the rename's mark goes.
    void RenameKept()
    {
        StartOnAlpha(true);
        run_.Show("MacroButton");
        Rename(QStringLiteral("alpha"), QStringLiteral("gamma"));
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        CheckKeys({{kKey, MacroFileBlock(QStringLiteral("gamma"), kAlpha)}});
        QTRY_COMPARE_WITH_TIMEOUT(Marked(), QStringList(), 5000);
    }
};

void TstE2eMacroSource::secondSaveWithinTheWaitIsTheOneSent_data()
{
    QTest::addColumn<QString>("second"); // what the second save changes; none: one save
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("notice"); // the language key of the notice as the profile is shown
    QTest::newRow("one save") << QString() << kAlphaEvents << "DialogMacroFromMouse";
    QTest::newRow("events, then another repeat mode within the wait")
        << "repeat mode" << kAlphaEventsRepeat << "DialogMacroFromMouseBoth";
    QTest::newRow("events, then events again within the wait")
        << "events" << kAlphaEventsTwice << "DialogMacroFromMouse";
}

// alpha bound to row 4 gets new events saved, and within the wait before their send the user
// saves again (another repeat mode, or more events): every send carries the newest save, the
// mouse's data read back shows it and the mark goes, so that a profile imported afterwards
// stays on the key at the next wake, the file following it, told as the macro is shown.
void TstE2eMacroSource::secondSaveWithinTheWaitIsTheOneSent()
{
    QFETCH(QString, second);
    QFETCH(QByteArray, saved);
    QFETCH(QString, notice);
    StartOnAlpha(true);
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    if (!second.isEmpty()) {
        QTimer::singleShot(kWithinWaitMs, this, [this, second] {
            if (second == "events") {
                MacroPage()->AddDelayItem(100);
                MacroPage()->AddKeyEventItem(QStringLiteral("B"), false);
            } else {
                kvtest::ClickCheckBox(Child<QCheckBox>(MacroPage(), "ReUntilClick"));
            }
            QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton);
        });
    }
    hidusb::SimBus::clearLog();
    Save();
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), saved)}});
    QCOMPARE(Mouse().KeyAssignments[kKey].Value2, uint8_t(saved.left(saved.indexOf('\n')).toInt()));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", saved}}));
    QTRY_COMPARE_WITH_TIMEOUT(Marked(), QStringList(), 5000); // the mouse's data read back shows the save
    QVERIFY(ImageReads() <= (second.isEmpty() ? 1 : 2));

    QString told;
    Import(WithMacroOnKey(Mouse(), QStringLiteral("alpha"), kAlpha), &told);
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlpha)}});
    Wake();
    CheckEnd(QStringLiteral("alpha"), kAlpha, told, notice);
}

void TstE2eMacroSource::cachedImageAtALanguageChangeRewritesNoFile_data()
{
    QTest::addColumn<int>("afterMs"); // the language chosen this long after the mark went
    QTest::newRow("at once") << 0;
    QTest::newRow("a while later") << 3000;
}

// The program started while the mouse is asleep shows the cached image, which holds alpha as it
// was bound; alpha's new events saved are marked. The mouse back, the save goes to the key and
// the mouse's data read back ends the mark; the language then chosen relabels the rows from the
// cached image until the program has seen the mouse answer its online check, and that image
// rewrites no file: alpha's file keeps the save.
void TstE2eMacroSource::cachedImageAtALanguageChangeRewritesNoFile()
{
    QFETCH(int, afterMs);
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    hidusb::SimBus::setPowered(kMouse, false);
    ClickTile();
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    Save();
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlphaEvents}}));
    QCOMPARE(Marked(), QStringList{"alpha"});
    CountNotices();

    hidusb::SimBus::setPowered(kMouse, true);
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlphaEvents)}});
    QTRY_COMPARE_WITH_TIMEOUT(Marked(), QStringList(), 5000); // the mouse's data read back shows the save
    QTest::qWait(afterMs);
    ChooseLanguage();
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlphaEvents}}));
    Wake();
    CheckEnd(QStringLiteral("alpha"), kAlphaEvents, QString(), QString());
}

void TstE2eMacroSource::sendAtAWakeIsReadBack_data()
{
    QTest::addColumn<QString>("before"); // what came while the mouse kept nothing
    QTest::newRow("a language change, then a wake") << "language";
    QTest::newRow("a bind the mouse showed on no key, then a save") << "bind";
}

// While the mouse keeps nothing it takes: alpha's save on row 4 and a language change, or alpha
// saved on no key and bound to row 4 (the mouse's data read back shows no macro key). Once the
// mouse keeps again, the next send of the marked save (at a wake, or of a new save) is read
// back, and the mark goes as the mouse's data shows the save.
void TstE2eMacroSource::sendAtAWakeIsReadBack()
{
    QFETCH(QString, before);
    const bool bound = before == "language";
    StartOnAlpha(bound);
    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    if (!bound) {
        Save(); // nothing is sent: no key holds alpha
        QCOMPARE(Marked(), QStringList{"alpha"});
    }
    hidusb::SimBus::setWritesKept(kMouse, false);
    hidusb::SimBus::clearLog();
    QByteArray saved = kAlphaEvents;
    if (bound) {
        Save();
        CheckNotKept({{"alpha", kAlphaEvents}}, QStringLiteral("alpha"));
        run_.Show("FormSetting");
        auto* languages = Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
        const int reads = ImageReads();
        emit languages->activated(languages->currentIndex());
        // The mouse falls asleep the moment the relabel's send has been read back for.
        for (int turn = 0; turn < 100 && ImageReads() == reads; ++turn)
            QCoreApplication::processEvents();
        hidusb::SimBus::setPowered(kMouse, false);
        QVERIFY(kvtest::Settle());
        hidusb::SimBus::setWritesKept(kMouse, true);
        hidusb::SimBus::clearLog();
        hidusb::SimBus::setPowered(kMouse, true);
        AwaitReadBack();
    } else {
        run_.Bind("StartPause", "alpha");
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QTest::qWait(kNotKeptMs);
        QCOMPARE(ImageReads(), 1);
        CheckKeys({});
        hidusb::SimBus::setWritesKept(kMouse, true);
        run_.Bind("StartPause", "alpha");
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlphaEvents)}});
        Open(QStringLiteral("alpha"));
        kvtest::ClickCheckBox(Child<QCheckBox>(MacroPage(), "ReUntilClick"));
        Save();
        saved = kAlphaEventsRepeat;
    }
    CheckEnd(QStringLiteral("alpha"), saved, QString(), QString());
}

void TstE2eMacroSource::renamedAwayNameComesNotBackFromTheCachedImage_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("asleep") << "asleep";
    QTest::newRow("out of range") << "out of range";
}

// alpha bound to row 4 is renamed gamma with the mouse keeping: its data read back shows gamma
// and the rename's mark goes. The mouse away, gamma is bound to the row again and saved with
// new events, and the language chosen relabels the rows from the cached image, which still
// holds alpha: no file of alpha comes back. The mouse back, gamma's save reaches the key.
void TstE2eMacroSource::renamedAwayNameComesNotBackFromTheCachedImage()
{
    QFETCH(QString, away);
    RenameKept();
    if (QTest::currentTestFailed())
        return;

    if (away == "asleep")
        hidusb::SimBus::setPowered(kMouse, false);
    else
        hidusb::SimBus::setInRange(kMouse, false);
    QVERIFY(kvtest::Settle());
    run_.Bind("StartPause", "gamma");
    QVERIFY(kvtest::Settle());
    Open(QStringLiteral("gamma"));
    AddEvents(MacroPage());
    Save();
    QTRY_VERIFY_WITH_TIMEOUT(!g_deviceOnline, 5000); // the program has seen the mouse gone
    ChooseLanguage();
    QCOMPARE(MacroFolderFiles(), (Files{{"gamma", kAlphaEvents}}));
    QCOMPARE(Marked(), QStringList{"gamma"});
    CountNotices();

    if (away == "asleep")
        hidusb::SimBus::setPowered(kMouse, true);
    else
        hidusb::SimBus::setInRange(kMouse, true);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckEnd(QStringLiteral("gamma"), kAlphaEvents, QString(), QString());
}

// alpha bound to row 4 is renamed gamma with the mouse keeping: its data read back shows gamma
// and the rename's mark goes. The program is then killed, so that no session end writes the
// cached image, and started again with the mouse asleep: the cached image it shows lists gamma
// and brings no file of alpha back. The mouse back, gamma stays on the key; after a session end
// and a start nothing of the rename is left in the marks.
void TstE2eMacroSource::renamedAwayNameComesNotBackAfterAKill()
{
    RenameKept();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());

    const World killed = World::Take(); // the per-user folder and the mouse as the kill leaves them
    run_.End();
    QVERIFY(killed.Restore());
    hidusb::SimBus::setPowered(kMouse, false);
    // Until the start has shown the older device image: the bus is idle before its pass runs.
    QObject context;
    QMetaObject::Connection shown;
    const auto unwatch = qScopeGuard([&shown] { QObject::disconnect(shown); });
    shown = PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, &context,
                             [&shown](FlashDataMap) { QObject::disconnect(shown); });
    QVERIFY(run_.Start());
    QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!shown, 10000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    QCOMPARE(MacroFolderFiles(), (Files{{"gamma", kAlpha}}));
    run_.Show("MacroButton");
    auto* list = Child<QListWidget>(MacroPage(), "listWidgetHong");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("gamma"));
    QCOMPARE(RowText("StartPause"),
             LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond")) + "gamma");

    hidusb::SimBus::clearLog(); // the data read at the wake, not one read before
    hidusb::SimBus::setPowered(kMouse, true);
    AwaitMouseData();
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("gamma"), kAlpha)}});
    QVERIFY(run_.Restart());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckEnd(QStringLiteral("gamma"), kAlpha, QString(), QString());
    QFile marks(UnsentMacros::Path()); // lists no former name either
    QVERIFY(!marks.exists() || (marks.open(QIODevice::ReadOnly) && marks.readAll().isEmpty()));
}

QTEST_MAIN(TstE2eMacroSource)
#include "tst_e2e_macrosource.moc"
