// What the user saved on the macro page while the mouse could not take it reaches the key that
// holds the macro: the program on the default bus, the macro alpha bound to a key and the
// device image kept by the back arrow; then the mouse goes away (asleep, out of range when the
// tile is clicked, the receiver unplugged within the wait before the send); the user saves new
// events, another repeat mode, new events and a new name, or a new name alone; and then the
// mouse comes back in the same run, or after a restart, or the program ends from the tray and
// starts again while the mouse sleeps on or wakes as the start shows the older device image, or
// the program is killed the moment the saved file lands on disk.

#include "ClickCheckBox.h"
#include "MacroBlocks.h"
#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "platform/TrayAvailability.h"
#include "widgets/SmallDialog.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>

#include <map>
#include <optional>

using namespace shelltest;

namespace {

using Files = std::map<QString, QByteArray>; // macro name -> file bytes

const QByteArray kAlpha = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
// alpha with a pause of 800 ms and a press of B added; alpha repeated until any key is pressed.
const QByteArray kAlphaEvents = kAlpha + "800ms\n0x05 1 0\n";
const QByteArray kAlphaRepeat = "255\n0x04 1 0\n300ms\n0x04 1 1\n";
constexpr int kKey = 4;             // row 4
constexpr int kRenameAfterMs = 200; // within the 1.5 s wait before the send
constexpr int kUnplugAfterMs = 500;
const QString kMouse = QStringLiteral("M1");
const QString kReceiver = QStringLiteral("R4");

FlashDataMap Mouse()
{
    return hidusb::SimBus::mouseRecord(kMouse);
}

// What lies outside the program at one instant: the per-user folder and the mouse's memory.
struct World {
    QStringList folders;
    Files files; // path under the per-user folder -> bytes
    QByteArray flash;

    static World Take()
    {
        World world;
        const QDir root(platform::AppPaths::userPath(QString()));
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isDir()) {
                world.folders << root.relativeFilePath(path);
            } else {
                QFile file(path);
                world.files[root.relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                          : QByteArray();
            }
        }
        world.flash = hidusb::SimBus::mouseFlash(kMouse);
        return world;
    }
    bool Restore() const
    {
        QDir root(platform::AppPaths::userPath(QString()));
        if (!root.removeRecursively() || !root.mkpath(root.path()))
            return false;
        for (const QString& folder : folders) {
            if (!root.mkpath(folder))
                return false;
        }
        for (const auto& [path, bytes] : files) {
            QFile file(root.filePath(path));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        return hidusb::SimBus::setMouseFlash(kMouse, flash);
    }
};

} // namespace

class TstE2eMacroAway : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void savedWhileAwayReachesTheKey_data();
    void savedWhileAwayReachesTheKey();

private:
    void ClickTile();
    void GoAway(const QString& away);
    void ComeBack(const QString& away);
    // The user's change: alpha opened on the macro page, changed and saved, renamed to gamma.
    void Change(const QString& saved, const QString& away);
    void Rename();
    // The saved files, and every key as before but the bound one, which holds `name` from `file`.
    void CheckAsSaved(const Files& files, const QString& name, const QByteArray& file);

    ProgramRun run_;
    FlashDataMap before_{};
};

void TstE2eMacroAway::ClickTile()
{
    QTRY_VERIFY_WITH_TIMEOUT(!g_homeTileButtons.isEmpty() && g_homeTileButtons.first()->isVisible(), 10000);
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
}

void TstE2eMacroAway::GoAway(const QString& away)
{
    if (away == "out of range")
        hidusb::SimBus::setInRange(kMouse, false);
    ClickTile();
    if (away == "asleep")
        hidusb::SimBus::setPowered(kMouse, false);
    QVERIFY(kvtest::Settle());
}

void TstE2eMacroAway::ComeBack(const QString& away)
{
    if (away == "asleep") {
        hidusb::SimBus::setPowered(kMouse, true);
    } else if (away == "out of range") {
        hidusb::SimBus::setInRange(kMouse, true);
    } else {
        QVERIFY(hidusb::SimBus::plug(kReceiver));
        QTRY_COMPARE_WITH_TIMEOUT(hidusb::SimBus::state(kMouse).linkedReceiver, kReceiver, 10000);
    }
}

void TstE2eMacroAway::Rename()
{
    auto* page = run_.Device()->findChild<Macro*>();
    auto* list = Child<QListWidget>(page, "listWidgetHong");
    const QList<QListWidgetItem*> alpha = list->findItems("alpha", Qt::MatchExactly);
    QVERIFY(!alpha.isEmpty());
    kvtest::AnswerNextWith([](SmallDialog& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("gamma"));
        kvtest::ClickIn(&dialog, "NewHong");
    });
    const std::unique_ptr<QMenu> menu = page->ContextMenuFor(list->visualItemRect(alpha.first()).center());
    menu->actions().value(1)->trigger();
}

void TstE2eMacroAway::Change(const QString& saved, const QString& away)
{
    run_.Show("MacroButton");
    auto* page = run_.Device()->findChild<Macro*>();
    auto* list = Child<QListWidget>(page, "listWidgetHong");
    const QList<QListWidgetItem*> alpha = list->findItems("alpha", Qt::MatchExactly);
    QVERIFY(!alpha.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(alpha.first()).center());
    const bool rename = saved.contains("rename");
    if (saved == "rename alone") {
        Rename();
        return;
    }
    if (saved.startsWith("events")) {
        page->AddDelayItem(800);
        page->AddKeyEventItem(QStringLiteral("B"), true);
    } else {
        kvtest::ClickCheckBox(Child<QCheckBox>(page, "ReUntilClick"));
    }
    if (away == "unplugged") { // the rename and the unplug come within the wait before the send
        if (rename)
            QTimer::singleShot(kRenameAfterMs, this, [this] { Rename(); });
        QTimer::singleShot(kUnplugAfterMs, this, [] { hidusb::SimBus::unplug(kReceiver); });
    }
    QTest::mouseClick(Child<QToolButton>(page, "Save"), Qt::LeftButton); // returns after the wait
    QVERIFY(kvtest::Settle());
    if (rename && away != "unplugged")
        Rename();
}

void TstE2eMacroAway::CheckAsSaved(const Files& files, const QString& name, const QByteArray& file)
{
    QCOMPARE(MacroFolderFiles(), files);
    const QByteArray block = MacroFileBlock(name, file);
    const uint8_t repeat = uint8_t(file.left(file.indexOf('\n')).toInt());
    QTRY_VERIFY_WITH_TIMEOUT(
        MacroBlockBytes(Mouse().MacroBlocks[kKey]) == block && Mouse().KeyAssignments[kKey].Value2 == repeat, 10000);
    const FlashDataMap mouse = Mouse();
    for (int key = 0; key < 16; ++key) {
        QVERIFY2(MacroBlockBytes(mouse.MacroBlocks[key])
                     == (key == kKey ? block : MacroBlockBytes(before_.MacroBlocks[key])),
                 qPrintable(QString("key %1").arg(key)));
    }
    QCOMPARE(int(mouse.KeyAssignments[kKey].Type), int(KeyFunctionType::Macro));
}

void TstE2eMacroAway::savedWhileAwayReachesTheKey_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("then");
    for (const char* saved : {"events", "repeat mode", "events then rename", "rename alone"}) {
        for (const char* away : {"asleep", "out of range", "unplugged"}) {
            for (const char* then :
                 {"back in the run", "restart", "tray exit, offline start", "tray exit, waking start", "kill"}) {
                const QString s = QString::fromLatin1(saved);
                // The mouse waking the moment the start shows the older device image, once the
                // events it took on its return are no longer marked as unsent.
                if (QLatin1String(then) == "tray exit, waking start"
                    && (s != "events" || QLatin1String(away) == "asleep"))
                    continue;
                // A repeat mode and a rename go to the mouse at once, before the receiver is
                // unplugged: the road of a change the mouse takes. A kill leaves the saved file
                // and the mouse's older copy whether the mouse slept or the receiver went.
                if (QLatin1String(away) == "unplugged"
                    && (s == "repeat mode" || s == "rename alone" || QLatin1String(then) == "kill"))
                    continue;
                QTest::addRow("%s, %s, %s", saved, away, then) << s << QString(away) << QString(then);
            }
        }
    }
}

void TstE2eMacroAway::savedWhileAwayReachesTheKey()
{
    QFETCH(QString, saved);
    QFETCH(QString, away);
    QFETCH(QString, then);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), kAlpha), MacroStore::Result::Ok);
    const auto end = qScopeGuard([this] {
        MacroStore::SetAfterChangeForTesting({});
        run_.End();
        kvtest::ClearAnswers();
    });
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    const OfflineNotices notices(true);
    run_.Bind("StartPause", QStringLiteral("alpha"));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[kKey]), MacroFileBlock("alpha", kAlpha));
    before_ = Mouse();
    run_.Show("UpArrow"); // the device image kept for when the mouse is away
    QVERIFY(kvtest::Settle());

    GoAway(away);
    // The kill: the world as it is the moment the last change's file lands.
    std::optional<World> killed;
    if (then == "kill") {
        MacroStore::SetAfterChangeForTesting([&killed, saved](const QString& name) {
            if (!killed && (!saved.contains("rename") || name == "gamma"))
                killed = World::Take();
        });
    }
    Change(saved, away);
    QVERIFY(kvtest::Settle());

    const QString name = saved.contains("rename") ? "gamma" : "alpha";
    const QByteArray file = saved.startsWith("events") ? kAlphaEvents : saved == "repeat mode" ? kAlphaRepeat : kAlpha;
    const Files files{{name, file}};
    if (then == "back in the run") {
        ComeBack(away);
        if (away == "unplugged")
            ClickTile();
    } else if (then == "restart") {
        ComeBack(away);
        QVERIFY(run_.Restart());
    } else if (then.startsWith("tray exit")) {
        ComeBack(away);
        if (away == "unplugged")
            ClickTile();
        CheckAsSaved(files, name, file);           // the mouse took the change
        PostMsg::Instance()->EmitSigChangeSize(0); // to the tray
        // The tray menu's Exit ends the program's main loop.
        QTimer::singleShot(0, run_.Window()->TrayMenu()->actions().at(2), &QAction::trigger);
        QCOMPARE(QCoreApplication::exec(), 0);
        run_.End();
        hidusb::SimBus::setPowered(kMouse, false);
        // The mouse wakes the moment the start hands the older device image to the pages.
        QMetaObject::Connection wake;
        const auto unwatch = qScopeGuard([&wake] { QObject::disconnect(wake); });
        if (then == "tray exit, waking start") {
            wake = PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, this, [&wake](FlashDataMap) {
                QObject::disconnect(wake);
                hidusb::SimBus::setPowered(kMouse, true);
            });
        }
        QVERIFY(run_.Start());
        QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QTRY_VERIFY(!wake); // the older device image was shown
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
        QCOMPARE(MacroFolderFiles(), files); // the older device image wrote nothing
        hidusb::SimBus::setPowered(kMouse, true);
    } else if (then == "kill") {
        QVERIFY(killed);
        run_.End();
        QVERIFY(killed->Restore());
        ComeBack(away);
        QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    }
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    CheckAsSaved(files, name, file);
    // The mouse's own data never showed another version of the macro than the saved one.
    QCOMPARE(notices.Others(), 0);
}

QTEST_MAIN(TstE2eMacroAway)
#include "tst_e2e_macroaway.moc"
