// A macro saved on the macro page is marked as not yet on the mouse only while its file holds
// the save: the program on the default bus, the macro alpha bound to a key and the device image
// kept by the back arrow; alpha's new events saved with the mouse answering (the key takes them
// at once), while it sleeps, or by an older build while it slept; another program then writes
// other events, another repeat mode or both in alpha's file (or within the wait before the
// send); and then the mouse wakes, the program starts again or the user chooses the language.

#include "tst_e2e_macrorun.h"
#include "tst_e2e_support.h"

#include "language/LanguageTables.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"
#include "pages/settings/FormSetting.h"
#include "platform/TrayAvailability.h"
#include "widgets/SmallDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

using namespace macrorun;
using namespace shelltest;

namespace {

constexpr int kWithinWaitMs = 200; // of the 1.5 s wait before the send

// alpha's file written whole by another program.
bool WriteAlpha(const QByteArray& bytes)
{
    QFile file(MacroStore::PathFor(QStringLiteral("alpha")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TstE2eMacroMark : public QObject, public macrorun::MacroRun {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void markGoesOnceTheFileIsAnotherProgramsEdit_data();
    void markGoesOnceTheFileIsAnotherProgramsEdit();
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
    QTest::newRow("the mouse on, other events written within the wait, wake")
        << "within the wait" << events << "wake" << kAlpha << "DialogMacroFromMouse";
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
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = EndsWithTheTest();
    const OfflineNotices notices(true);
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
    } else {
        if (saved == "asleep") {
            GoAway("asleep");
        } else {
            hidusb::SimBus::clearLog();
            ClickTile();
            AwaitReadBack();
        }
        Open(QStringLiteral("alpha"));
        AddEvents(MacroPage());
        if (saved == "within the wait")
            QTimer::singleShot(kWithinWaitMs, this, [written] { QVERIFY(WriteAlpha(written)); });
        QTest::mouseClick(Child<QToolButton>(MacroPage(), "Save"), Qt::LeftButton); // returns after the wait
        QVERIFY(kvtest::Settle());
        if (saved == "mouse on") {
            QCOMPARE(MacroFolderFiles()["alpha"], kAlphaEvents);
            CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), kAlphaEvents)}}); // read back from the mouse
        }
        if (saved == "within the wait")
            CheckKeys({}); // the file written within the wait did not go to the key
    }
    if (saved != "within the wait" && !written.isEmpty())
        QVERIFY(WriteAlpha(written));
    const int others = notices.Others();
    // The notice answered; at a start, where none is told, any notice is counted: the start's
    // own dialogs come first.
    QString told;
    if (then != "start") {
        kvtest::AnswerNextWith([&told](SmallDialog& shown) {
            told = shown.findChild<QLabel*>(QStringLiteral("label"))->text();
            kvtest::ClickIn(&shown, "NewHong");
        });
    }

    if (then == "wake") {
        Wake();
    } else if (then == "start") {
        QVERIFY(run_.Restart());
    } else {
        run_.Show("FormSetting");
        auto* languages = Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
        emit languages->activated(languages->currentIndex()); // the language already shown
    }
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("alpha"), held)}});
    QCOMPARE(uint8_t(Mouse().KeyAssignments[kKey].Value2), uint8_t(held.left(held.indexOf('\n')).toInt()));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", held}}));
    QCOMPARE(told, notice.isEmpty()
                       ? QString()
                       : LanguageText(g_langMouseMacro, g_languageIndex, notice).arg(QStringLiteral("alpha")));
    QCOMPARE(kvtest::PendingAnswers(), notice.isEmpty() && then != "start" ? 1 : 0);
    kvtest::ClearAnswers();
    QCOMPARE(notices.Others(), others); // no notice but the one answered
    QCOMPARE(RowText("StartPause"),
             LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond")) + "alpha");
    UnsentMacros left;
    left.Load();
    QCOMPARE(left.Names(), QStringList());
}

QTEST_MAIN(TstE2eMacroMark)
#include "tst_e2e_macromark.moc"
