// Around the roads of a macro saved while the mouse is away: the mark of an unsent save that
// cannot be kept (a read-only file, a folder in its place) fails the save, and a damaged long one
// stops no save; a rename's former name given to a new macro, or two macros swapping names, while
// the mouse is away. And the mouse answering throughout: a macro renamed and a new macro under its
// former name bound to a key, which keeps it when the mouse wakes and at each start; such a
// rename's mark left by an earlier run; and a new macro bound to a key before its first save.

#include "ReadOnlyFile.h"
#include "tst_e2e_macroawayrun.h"

#include "language/LanguageTables.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/TrayAvailability.h"
#include "widgets/FileChooser.h"
#include "widgets/SmallDialog.h"

#include <QLabel>
#include <QListWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace macrorun;
using namespace shelltest;

namespace {

const QByteArray kGamma = "1\n0x05 1 0\n50ms\n0x05 1 1\n";

} // namespace

class TstE2eMacroAwayNames : public QObject, public macrorun::AwayRun {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void markThatCannotBeKeptFailsTheSave_data();
    void markThatCannotBeKeptFailsTheSave();
    void formerNameKeepsItsKeys_data();
    void formerNameKeepsItsKeys();
    void nameTakenAgainKeepsItsKey_data();
    void nameTakenAgainKeepsItsKey();
    void markLeftBehindKeepsTheBoundKey_data();
    void markLeftBehindKeepsTheBoundKey();
    void newMacroBoundBeforeItsSave_data();
    void newMacroBoundBeforeItsSave();

private:
    // A new macro with the events of kGamma, saved.
    void NewMacro(const QString& name);
    // The action `action` of the macro list's context menu opened over the row `name`, or over
    // the empty space below the rows when `name` is empty.
    void MenuAction(const QString& name, int action);
};

void TstE2eMacroAwayNames::NewMacro(const QString& name)
{
    Macro* page = MacroPage();
    AnswerName(name);
    QTest::mouseClick(Child<QToolButton>(page, "NewHong"), Qt::LeftButton);
    page->AddKeyEventItem(QStringLiteral("B"), true);
    page->AddDelayItem(50);
    page->AddKeyEventItem(QStringLiteral("B"), false);
    QTest::mouseClick(Child<QToolButton>(page, "Save"), Qt::LeftButton); // returns after the wait
}

void TstE2eMacroAwayNames::MenuAction(const QString& name, int action)
{
    auto* list = Child<QListWidget>(MacroPage(), "listWidgetHong");
    QPoint at(5, list->viewport()->height() - 5);
    if (!name.isEmpty()) {
        const QList<QListWidgetItem*> item = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!item.isEmpty());
        at = list->visualItemRect(item.first()).center();
    }
    QVERIFY(name.isEmpty() || list->itemAt(at));
    const std::unique_ptr<QMenu> menu = MacroPage()->ContextMenuFor(at);
    menu->actions().value(action)->trigger();
}

void TstE2eMacroAwayNames::markThatCannotBeKeptFailsTheSave_data()
{
    QTest::addColumn<QString>("mark");
    QTest::newRow("a read-only mark file") << "read-only";
    QTest::newRow("a folder in the mark file's place") << "folder";
    QTest::newRow("a damaged mark file of 20 MB") << "damaged";
    QTest::newRow("another program's mark file of 200,000 names") << "foreign";
}

// The mouse asleep, alpha's new events saved, the mouse back at the next start. A mark the save
// cannot keep fails the save, said as any file that cannot be written; once the user has
// made room for it, the save goes through and reaches the key. A damaged long mark file
// gives way to the marks saved after it; the marks another program left of macros that have
// no file go once the mouse answers, and the saved macro's mark only once the mouse has it.
void TstE2eMacroAwayNames::markThatCannotBeKeptFailsTheSave()
{
    QFETCH(QString, mark);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = qScopeGuard([this] {
        run_.End();
        kvtest::ClearAnswers();
    });
    const QString path = UnsentMacros::Path();
    std::unique_ptr<ReadOnlyFile> readOnly;
    if (mark == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (mark == "damaged") {
            const QByteArray line = QByteArray(63, '\xff') + '\n';
            for (int i = 0; i < (20 << 20) / line.size(); ++i)
                QCOMPARE(file.write(line), qint64(line.size()));
        }
        if (mark == "foreign") {
            QByteArray lines;
            for (int i = 0; i < 200000; ++i) // out of order
                lines += "other " + QByteArray::number(i * 7919 % 200000) + '\n';
            QCOMPARE(file.write(lines), qint64(lines.size()));
        }
    }
    if (mark == "read-only") {
        readOnly = std::make_unique<ReadOnlyFile>(path);
        if (!readOnly->made())
            QSKIP("The file system here cannot make a file read-only for root");
    }
    const OfflineNotices notices(true);
    StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
    GoAway("asleep");

    Open(QStringLiteral("alpha"));
    AddEvents(MacroPage());
    auto* save = Child<QToolButton>(MacroPage(), "Save");
    if (mark != "damaged" && mark != "foreign") {
        QString told;
        kvtest::AnswerNextWith([&told](SmallDialog& dialog) {
            told = dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
            kvtest::ClickIn(&dialog, "NewHong");
        });
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(kvtest::PendingAnswers(), 0);
        QCOMPARE(told, QStringLiteral("The macro file could not be written; nothing was changed"));
        QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlpha}}));
        QVERIFY(save->isEnabled()); // the events shown wait to be saved
        // The user makes room for the mark.
        if (mark == "folder")
            QVERIFY(QDir(path).removeRecursively());
        readOnly.reset();
    }
    QTest::mouseClick(save, Qt::LeftButton); // returns after the wait
    QVERIFY(kvtest::Settle());
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlphaEvents}}));

    // Closed while the mouse sleeps; it wakes for the next start.
    run_.Close();
    QVERIFY(kvtest::Settle());
    run_.End();
    ComeBack("asleep");
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckAsSaved({{"alpha", kAlphaEvents}}, "alpha", kAlphaEvents);
    QCOMPARE(notices.Others(), 0);
    UnsentMacros left;
    left.Load();
    const QStringList names = left.Names();
    QVERIFY2(names.isEmpty() || names == QStringList{"alpha"}, qPrintable(names.mid(0, 3).join(QLatin1Char(','))));
}

void TstE2eMacroAwayNames::formerNameKeepsItsKeys_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("then");
    for (const char* change : {"a new macro under the former name", "two names swapped"}) {
        for (const char* then : {"back in the run", "restart"})
            QTest::addRow("%s, %s", change, then) << QString(change) << QString(then);
    }
}

// Two keys (rows 4 and 5) hold b5, or xr and gamma; while the mouse sleeps, b5 becomes xr and
// a new macro b5 is saved, or xr becomes tmp and gamma xr. The keys take the macros they held
// under their new names: a key that holds a name given away meanwhile holds the renamed macro.
void TstE2eMacroAwayNames::formerNameKeepsItsKeys()
{
    QFETCH(QString, change);
    QFETCH(QString, then);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = qScopeGuard([this] {
        run_.End();
        kvtest::ClearAnswers();
    });
    const OfflineNotices notices(true);
    const bool swap = change == "two names swapped";
    if (swap)
        StartWith({{"xr", kAlpha}, {"gamma", kGamma}}, {{"StartPause", "xr"}, {"TopMusic", "gamma"}});
    else
        StartWith({{"b5", kAlpha}}, {{"StartPause", "b5"}, {"TopMusic", "b5"}});
    GoAway("asleep");
    run_.Show("MacroButton");
    if (swap) {
        Rename(QStringLiteral("xr"), QStringLiteral("tmp"));
        Rename(QStringLiteral("gamma"), QStringLiteral("xr"));
    } else {
        Rename(QStringLiteral("b5"), QStringLiteral("xr"));
        NewMacro(QStringLiteral("b5"));
    }
    QVERIFY(kvtest::Settle());
    const Files files = swap ? Files{{"tmp", kAlpha}, {"xr", kGamma}} : Files{{"b5", kGamma}, {"xr", kAlpha}};
    QCOMPARE(MacroFolderFiles(), files);

    ComeBack("asleep");
    if (then == "restart")
        QVERIFY(run_.Restart());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    const QString row4 = swap ? "tmp" : "xr";
    CheckKeys({{kKey, MacroFileBlock(row4, kAlpha)}, {3, MacroFileBlock("xr", swap ? kGamma : kAlpha)}});
    QCOMPARE(MacroFolderFiles(), files);
    QTRY_VERIFY(RowText("StartPause").endsWith(row4));
    QTRY_VERIFY2(RowText("TopMusic").endsWith("xr"), qPrintable(RowText("TopMusic")));
    QCOMPARE(notices.Others(), 0);
}

void TstE2eMacroAwayNames::nameTakenAgainKeepsItsKey_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("bound"); // whether the renamed macro is on a key (row 5)
    for (const char* made : {"New", "import", "another program's file"}) {
        QTest::addRow("%s, the renamed macro on no key", made) << QString(made) << false;
        QTest::addRow("%s, the renamed macro on another key", made) << QString(made) << true;
    }
}

// The mouse answering throughout: the macro one (on no key, or on row 5) becomes two, and a new
// macro one (made with New, imported from an export of the old one, or a file another program
// puts in the folder) is bound to row 4. When the mouse wakes, and at each of two starts after
// it, row 4's key holds the new one and its row says so; two stays where it was.
void TstE2eMacroAwayNames::nameTakenAgainKeepsItsKey()
{
    QFETCH(QString, made);
    QFETCH(bool, bound);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = EndsWithTheTest();
    const OfflineNotices notices(true);
    std::vector<std::pair<const char*, QString>> rows;
    if (bound)
        rows.emplace_back("TopMusic", QStringLiteral("one"));
    StartWith({{"one", kAlpha}}, rows);
    hidusb::SimBus::clearLog();
    ClickTile();
    AwaitReadBack(); // the session's first data in before the user acts
    run_.Show("MacroButton");
    const QString exported = env.UserDir() + QStringLiteral("/one.export");
    if (made == "import") {
        FileChooser::QueueAnswerForTesting(exported);
        MenuAction(QStringLiteral("one"), 0);
        QVERIFY(QFileInfo::exists(exported));
    }
    Rename(QStringLiteral("one"), QStringLiteral("two"));
    QVERIFY(kvtest::Settle());
    if (made == "New") {
        AnswerName(QStringLiteral("one"));
        MenuAction(QString(), 0);
    } else if (made == "import") {
        FileChooser::QueueAnswerForTesting(exported);
        MenuAction(QString(), 1);
    } else {
        QFile file(MacroStore::PathFor(QStringLiteral("one")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        QCOMPARE(file.write(kGamma), qint64(kGamma.size()));
        file.close();
        run_.Show("ButtonMain");
        run_.Show("MacroButton"); // the visit lists it
    }
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QTRY_VERIFY(!Child<QListWidget>(MacroPage(), "listWidgetHong")->findItems("one", Qt::MatchExactly).isEmpty());
    const QByteArray file = MacroFolderFiles()["one"];
    run_.Bind("StartPause", QStringLiteral("one"));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());

    const QString prefix = LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond"));
    std::map<int, QByteArray> held{{kKey, MacroFileBlock(QStringLiteral("one"), file)}};
    if (bound)
        held[3] = MacroFileBlock(QStringLiteral("two"), kAlpha);
    for (const char* then : {"bound", "wake", "start", "second start"}) {
        if (QLatin1String(then) == "wake")
            Wake();
        else if (QLatin1String(then) != "bound")
            QVERIFY(run_.Restart());
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        CheckKeys(held);
        QCOMPARE(int(Mouse().KeyAssignments[kKey].Type), int(KeyFunctionType::Macro));
        QVERIFY2(RowText("StartPause") == prefix + "one",
                 qPrintable(QStringLiteral("%1: %2").arg(then, RowText("StartPause"))));
        if (bound)
            QCOMPARE(RowText("TopMusic"), prefix + "two");
        QCOMPARE(MacroFolderFiles()["two"], kAlpha);
    }
    QCOMPARE(notices.Others(), 0);
}

void TstE2eMacroAwayNames::markLeftBehindKeepsTheBoundKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("saved") << kGamma;
    QTest::newRow("never saved") << QByteArray();
}

// The mark of a rename of one to two that an earlier run left, and row 4's key bound to the macro
// that bears the name one now, as its file says: at the start and when the mouse wakes the key
// keeps it and its row says so, and the mark goes.
void TstE2eMacroAwayNames::markLeftBehindKeepsTheBoundKey()
{
    QFETCH(QByteArray, file);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = EndsWithTheTest();
    const OfflineNotices notices(true);
    StartWith({{"one", file}, {"two", kAlpha}}, {{"StartPause", "one"}});
    run_.End();
    QFile marks(UnsentMacros::Path());
    QVERIFY(marks.open(QIODevice::WriteOnly));
    QCOMPARE(marks.write("two\tone\n"), qint64(8));
    marks.close();
    hidusb::SimBus::clearLog();
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    AwaitMouseData(); // the start's session up with the mouse there before it sleeps
    const QString prefix = LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("MacroSeond"));
    for (const char* then : {"start", "wake"}) {
        if (QLatin1String(then) == "wake")
            Wake();
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        CheckKeys({{kKey, MacroFileBlock(QStringLiteral("one"), file)}});
        QVERIFY2(RowText("StartPause") == prefix + "one",
                 qPrintable(QStringLiteral("%1: %2").arg(then, RowText("StartPause"))));
    }
    UnsentMacros left;
    left.Load();
    QCOMPARE(left.Names(), QStringList());
    QCOMPARE(notices.Others(), 0);
}

void TstE2eMacroAwayNames::newMacroBoundBeforeItsSave_data()
{
    QTest::addColumn<QByteArray>("written"); // what another program writes in its file once bound; none
    QTest::addColumn<QString>("notice");     // the language key of the notice at the wake; none
    QTest::newRow("as New left it") << QByteArray() << QString();
    QTest::newRow("other events written in its file") << QByteArray("0\n0x05 1 0\n") << "DialogMacroFromMouse";
    QTest::newRow("another repeat mode written in its file") << QByteArray("255\n") << "DialogMacroFromMouseRepeat";
    QTest::newRow("both written in its file") << QByteArray("255\n0x05 1 0\n") << "DialogMacroFromMouseBoth";
}

// A new macro, its file empty as New leaves it, stays the macro shown and is bound to row 4
// before its first save. When the mouse wakes, it holds that macro with no events, as the page
// shows it: nothing is told and the page keeps it as it is; its file gains the repeat line. What
// another program wrote in the file meanwhile is told as what differs, and the page shows the
// mouse's version.
void TstE2eMacroAwayNames::newMacroBoundBeforeItsSave()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, notice);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = EndsWithTheTest();
    const OfflineNotices notices(true);
    StartWith({{"one", kAlpha}}, {});
    hidusb::SimBus::clearLog();
    ClickTile();
    AwaitReadBack();
    run_.Show("MacroButton");
    AnswerName(QStringLiteral("n1"));
    MenuAction(QString(), 0);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(MacroFolderFiles()["n1"], QByteArray());
    auto* list = Child<QListWidget>(MacroPage(), "listWidgetHong");
    QVERIFY(list->currentItem() && list->currentItem()->text() == QStringLiteral("n1"));
    run_.Bind("StartPause", QStringLiteral("n1"));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    run_.Show("MacroButton");
    QCOMPARE(list->currentItem()->text(), QStringLiteral("n1"));
    if (!written.isEmpty()) {
        QFile file(MacroStore::PathFor(QStringLiteral("n1")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(written), qint64(written.size()));
    }
    const int others = notices.Others();
    QString told;
    kvtest::AnswerNextWith([&told](SmallDialog& shown) {
        told = shown.findChild<QLabel*>(QStringLiteral("label"))->text();
        kvtest::ClickIn(&shown, "NewHong");
    });

    Wake();
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckKeys({{kKey, MacroFileBlock(QStringLiteral("n1"), QByteArray())}});
    QCOMPARE(told, notice.isEmpty()
                       ? QString()
                       : LanguageText(g_langMouseMacro, g_languageIndex, notice).arg(QStringLiteral("n1")));
    QCOMPARE(kvtest::PendingAnswers(), notice.isEmpty() ? 1 : 0);
    kvtest::ClearAnswers();
    QCOMPARE(notices.Others(), others); // no notice but the one answered
    QCOMPARE(MacroFolderFiles()["n1"], QByteArray("0\n"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("n1"));
    QCOMPARE(list->count(), 2);
}

QTEST_MAIN(TstE2eMacroAwayNames)
#include "tst_e2e_macroawaynames.moc"
