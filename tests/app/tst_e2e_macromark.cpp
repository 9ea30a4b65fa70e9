// A macro saved on the macro page is marked as not yet on the mouse only while its file holds
// the save, and until the mouse's data shows the save: the program on the default bus, the
// macro alpha bound to a key and the device image kept by the back arrow; alpha's new events
// saved with the mouse answering (the key takes them at once, and the mouse's data is read
// back), while it sleeps, by an older build while it slept, or with the mouse refusing the
// send once; another program then writes other events, another repeat mode or both in alpha's
// file (or within the wait before the send), a profile is imported on the button page, or
// another program changes the key in the mouse; and then the mouse wakes, the program starts
// again or the user chooses the language.

#include "tst_e2e_macromarkrun.h"

#include "ClickCheckBox.h"

#include "language/LanguageTables.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"

#include <QCheckBox>
#include <QTimer>

using namespace macrorun;
using namespace shelltest;

class TstE2eMacroMark : public QObject, public macrorun::MarkRun {
    Q_OBJECT
private slots:
    void init() { StartFunction(); }
    void cleanup() { EndFunction(); }
    void markGoesOnceTheFileIsAnotherProgramsEdit_data();
    void markGoesOnceTheFileIsAnotherProgramsEdit();
    void markGoesOnceTheMouseShowsTheSave_data();
    void markGoesOnceTheMouseShowsTheSave();
};

void TstE2eMacroMark::markGoesOnceTheFileIsAnotherProgramsEdit_data()
{
    QTest::addColumn<QString>("saved");      // how alpha's new events were saved
    QTest::addColumn<QByteArray>("written"); // what another program then writes in alpha's file; none
    QTest::addColumn<QString>("then");
    QTest::addColumn<QByteArray>("held"); // the file whose events and repeat mode the key holds at the end
    QTest::addColumn<QString>("notice");  // the language key of the notice; none
    const QByteArray events = "1\n0x06 1 0\n";
    const QByteArray repeat = "255" + kAlphaEvents.mid(1);
    const QByteArray both = "255\n0x06 1 0\n";
    for (const char* then : {"wake", "start", "language"}) {
        // The page shows alpha as the user saved it at a wake and a language change, and nothing
        // after a start: the shown macro's difference is told.
        const bool shown = QLatin1String(then) != "start";
        QTest::addRow("the mouse on, other events written, %s", then)
            << "mouse on" << events << QString(then) << kAlphaEvents << (shown ? "DialogMacroFromMouse" : "");
        QTest::addRow("the mouse on, another repeat mode written, %s", then)
            << "mouse on" << repeat << QString(then) << kAlphaEvents << (shown ? "DialogMacroFromMouseRepeat" : "");
        QTest::addRow("the mouse on, both written, %s", then)
            << "mouse on" << both << QString(then) << kAlphaEvents << (shown ? "DialogMacroFromMouseBoth" : "");
    }
    QTest::newRow("the mouse on, nothing written, wake")
        << "mouse on" << QByteArray() << "wake" << kAlphaEvents << QString();
    // The send after the wait takes the save; the file follows the key as the mouse's data is
    // read back, and the page, which shows the save, says so.
    QTest::newRow("the mouse on, other events written within the wait, wake")
        << "within the wait" << events << "wake" << kAlphaEvents << "DialogMacroFromMouse";
    QTest::newRow("asleep, nothing written, wake") << "asleep" << QByteArray() << "wake" << kAlphaEvents << QString();
    QTest::newRow("asleep, other events written, wake")
        << "asleep" << events << "wake" << kAlpha << "DialogMacroFromMouse";
    QTest::newRow("an older build's mark, start")
        << "older build" << QByteArray() << "start" << kAlphaEvents << QString();
}

// alpha bound to row 4, its new events saved with the mouse answering (the key takes them at
// once), while it sleeps, or by an older build while it slept (the mark holds only the name);
// then another program writes other events, another repeat mode or both in alpha's file, and
// the mouse wakes, the program starts again or the language is chosen. The mark stands only
// while the file holds the save: a file another program changed follows the key, which keeps
// what it holds, and what differs from the macro shown is told. A save the file still holds
// reaches the key, an older build's too, and no mark is left.
void TstE2eMacroMark::markGoesOnceTheFileIsAnotherProgramsEdit()
{
    QFETCH(QString, saved);
    QFETCH(QByteArray, written);
    QFETCH(QString, then);
    QFETCH(QByteArray, held);
    QFETCH(QString, notice);
    const OfflineNotices& notices = *notices_;
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    if (saved == "older build") {
        run_.End();
        QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), kAlphaEvents), MacroStore::Result::Ok);
        QFile marks(UnsentMacros::Path());
        QVERIFY(marks.open(QIODevice::WriteOnly));
        QCOMPARE(marks.write("alpha\n"), qint64(6));
        marks.close();
        QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
    } else if (saved == "asleep") {
        GoAway("asleep");
    } else {
        hidusb::SimBus::clearLog();
        ClickTile();
        AwaitReadBack();
    }
    QString told;
    int others = notices.Others();
    if (saved != "older build") {
        Open(QStringLiteral("alpha"));
        AddEvents(MacroPage());
        if (saved == "within the wait") {
            QTimer::singleShot(kWithinWaitMs, this, [written] { QVERIFY(WriteAlpha(written)); });
            Tell(&told); // as the mouse's data is read back after the send
        }
        QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton); // returns after the wait
        QVERIFY(kvtest::Settle());
        if (saved != "asleep") {
            QVERIFY(hidusb::SimBus::waitIdle(3000));
            CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlphaEvents)}}); // read back from the mouse
        }
        if (saved == "mouse on")
            QCOMPARE(MacroFolderFiles()["alpha"], kAlphaEvents);
    }
    if (saved != "within the wait") {
        if (!written.isEmpty())
            QVERIFY(WriteAlpha(written));
        others = notices.Others();
        // The notice answered; at a start, where none is told, any notice is counted: the
        // start's own dialogs come first.
        if (then != "start")
            Tell(&told);
    }
    Then(then);
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), held)}});
    QCOMPARE(uint8_t(Mouse().KeyAssignments[kKey].Value2), uint8_t(held.left(held.indexOf('\n')).toInt()));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", held}}));
    QCOMPARE(told, notice.isEmpty()
                       ? QString()
                       : LanguageText(g_langMouseMacro, g_languageIndex, notice).arg(QStringLiteral("alpha")));
    QCOMPARE(kvtest::PendingAnswers(), notice.isEmpty() && then != "start" && saved != "within the wait" ? 1 : 0);
    kvtest::ClearAnswers();
    QCOMPARE(notices.Others(), others); // no notice but the one answered
    QCOMPARE(RowText("StartPause"),
             LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond")) + "alpha");
    UnsentMacros left;
    left.Load();
    QCOMPARE(left.Names(), QStringList());
}

void TstE2eMacroMark::markGoesOnceTheMouseShowsTheSave_data()
{
    QTest::addColumn<QString>("saved");   // what the save changes: events, repeat mode or both
    QTest::addColumn<QString>("between"); // what comes between the save and the steps
    QTest::addColumn<QStringList>("then");
    QTest::addColumn<QByteArray>("held"); // the file whose events and repeat mode the key holds at the end
    QTest::addColumn<QString>("notice");  // the language key of the notice; none
    const QByteArray repeat = "255" + kAlpha.mid(1);
    const QByteArray both = "255" + kAlphaEvents.mid(1);
    QTest::newRow("a profile imported at once, then a wake and a start")
        << "events"
        << "import" << QStringList{"wake", "start"} << kAlpha << "DialogMacroFromMouse";
    QTest::newRow("the key changed in the mouse, then a wake")
        << "events"
        << "key changed" << QStringList{"wake"} << ChangedInMouse(kAlphaEvents) << "DialogMacroFromMouse";
    QTest::newRow("the key changed in the mouse, then a start")
        << "events"
        << "key changed" << QStringList{"start"} << ChangedInMouse(kAlphaEvents) << QString();
    QTest::newRow("another repeat mode saved, the key changed in the mouse, then a wake")
        << "repeat mode"
        << "key changed" << QStringList{"wake"} << ChangedInMouse(repeat) << "DialogMacroFromMouse";
    // The repeat mode's send after the events' send takes the save too.
    QTest::newRow("both saved, both written within the wait, then a wake")
        << "both"
        << "written within the wait" << QStringList{"wake"} << both << "DialogMacroFromMouseBoth";
    QTest::newRow("the send refused once, then a language change")
        << "events"
        << "refused" << QStringList{"language"} << kAlphaEvents << QString();
}

// alpha bound to row 4 and its new events, repeat mode or both saved with the mouse answering:
// once the mouse has taken the send (the save's own, also where another program wrote the file
// within the wait), its data is read back and the mark goes, so that what changes the key after
// (a profile imported on the button page, another program's change of the key in the mouse)
// stays on the key at the next wake or start, and the file follows the key, told where the
// macro is shown. A send the mouse refuses keeps the mark: the save goes to the key again at
// the next look at the keys (here a language change), and its mark goes once the mouse shows it.
void TstE2eMacroMark::markGoesOnceTheMouseShowsTheSave()
{
    QFETCH(QString, saved);
    QFETCH(QString, between);
    QFETCH(QStringList, then);
    QFETCH(QByteArray, held);
    QFETCH(QString, notice);
    const OfflineNotices& notices = *notices_;
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    hidusb::SimBus::clearLog();
    ClickTile();
    AwaitReadBack();
    const FlashDataMap profile = Mouse(); // alpha on the key as it was bound
    Open(QStringLiteral("alpha"));
    if (saved != "repeat mode")
        AddEvents(MacroPage());
    if (saved != "events")
        kvtest::ClickCheckBox(Child<QCheckBox>(MacroPage(), "ReUntilClick"));
    const QByteArray file = (saved == "events" ? "1" : "255") + (saved == "repeat mode" ? kAlpha : kAlphaEvents).mid(1);
    const int offline = notices.Count();
    const int others = notices.Others();
    QString told;
    if (between == "refused")
        hidusb::SimBus::queueWriteAnswers(kMouse, {false});
    if (between == "written within the wait") {
        QTimer::singleShot(kWithinWaitMs, this, [] { QVERIFY(WriteAlpha("254\n0x06 1 0\n")); });
        Tell(&told); // as the mouse's data is read back after the send
    }
    QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton); // returns after the send
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", file}}));
    UnsentMacros marks;
    marks.Load();
    if (between == "refused") {
        QCOMPARE(notices.Count(), offline + 1); // the mouse did not take it
        CheckKeys({});
        QCOMPARE(marks.Names(), QStringList{"alpha"});
    } else {
        CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), file)}});
        QCOMPARE(Mouse().KeyAssignments[kKey].Value2, uint8_t(file.left(file.indexOf('\n')).toInt()));
        QCOMPARE(marks.Names(), QStringList()); // the mouse's data read back shows the save
    }
    if (between == "import") {
        Import(profile, &told);
        CheckKeys({});
    } else if (between == "key changed") {
        QVERIFY(ChangeKeyInMouse());
    }
    if (!notice.isEmpty() && told.isEmpty() && between != "import")
        Tell(&told);
    for (const QString& step : then)
        Then(step);
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), held)}});
    QCOMPARE(Mouse().KeyAssignments[kKey].Value2, uint8_t(held.left(held.indexOf('\n')).toInt()));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", held}}));
    QCOMPARE(told, notice.isEmpty()
                       ? QString()
                       : LanguageText(g_langMouseMacro, g_languageIndex, notice).arg(QStringLiteral("alpha")));
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(notices.Others(), others); // no notice but the one answered
    QCOMPARE(notices.Count(), offline + (between == "refused" ? 1 : 0));
    QCOMPARE(RowText("StartPause"),
             LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond")) + "alpha");
    marks.Load();
    QCOMPARE(marks.Names(), QStringList());
}

QTEST_MAIN(TstE2eMacroMark)
#include "tst_e2e_macromark.moc"
