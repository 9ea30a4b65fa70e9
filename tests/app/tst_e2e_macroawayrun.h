#pragma once

// Shared by the end-to-end tests of what the user saved on the macro page while the mouse could
// not take it: the user's change of the bound macro alpha, the world outside the program at one
// instant, the check of the saved files and the key, and the one table of what is saved while the
// mouse is away, how it is away and what follows, which the tests share out by what follows.

#include "ClickCheckBox.h"
#include "MacroBlocks.h"
#include "tst_e2e_macrorun.h"
#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QMenu>
#include <QScopeGuard>

#include <initializer_list>
#include <optional>

namespace macrorun {

// alpha repeated until any key is pressed.
inline const QByteArray kAlphaRepeat = "255\n0x04 1 0\n300ms\n0x04 1 1\n";
inline constexpr int kRenameAfterMs = 200; // within the 1.5 s wait before the send
inline constexpr int kUnplugAfterMs = 500;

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

class AwayRun : public MacroRun {
protected:
    // The user's change: alpha opened on the macro page, changed and saved, renamed to gamma.
    void Change(const QString& saved, const QString& away)
    {
        Open(QStringLiteral("alpha"));
        Macro* page = MacroPage();
        const bool rename = saved.contains("rename");
        if (saved == "rename alone") {
            Rename();
            return;
        }
        if (saved.startsWith("events")) {
            AddEvents(page);
        } else {
            kvtest::ClickCheckBox(Child<QCheckBox>(page, "ReUntilClick"));
        }
        if (away == "unplugged") { // the rename and the unplug come within the wait before the send
            if (rename)
                QTimer::singleShot(kRenameAfterMs, &context_, [this] { Rename(); });
            QTimer::singleShot(kUnplugAfterMs, &context_, [] { hidusb::SimBus::unplug(kReceiver); });
        }
        QTest::mouseClick(Child<QToolButton>(page, "Save"), Qt::LeftButton); // returns after the wait
        QVERIFY(kvtest::Settle());
        if (rename && away != "unplugged")
            Rename();
    }
    // The saved files, and every key as before but the bound one, which holds `name` from `file`.
    void CheckAsSaved(const Files& files, const QString& name, const QByteArray& file)
    {
        QCOMPARE(MacroFolderFiles(), files);
        const uint8_t repeat = uint8_t(file.left(file.indexOf('\n')).toInt());
        QTRY_VERIFY_WITH_TIMEOUT(Mouse().KeyAssignments[kKey].Value2 == repeat, 10000);
        CheckKeys({{kKey, MacroFileBlock(name, file)}});
        QCOMPARE(int(Mouse().KeyAssignments[kKey].Type), int(KeyFunctionType::Macro));
    }

    // The mouse woken, and the calls to the device library logged from then on.
    static void WakeAndLog()
    {
        hidusb::SimBus::clearLog();
        hidusb::SimBus::setPowered(kMouse, true);
    }

    // The rows of what the user saves while the mouse is away (events, repeat mode, events then
    // a rename, a rename alone) by how it is away (asleep, out of range at the tile click, the
    // receiver unplugged within the wait before the send), for those of `thens` among what
    // follows (the mouse back in the run, a restart, the tray's Exit then a start with the mouse
    // asleep or waking as the start shows the older device image, a kill the moment the saved
    // file lands).
    static void SavedWhileAwayRows(std::initializer_list<const char*> thens)
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("then");
        for (const char* saved : {"events", "repeat mode", "events then rename", "rename alone"}) {
            for (const char* away : {"asleep", "out of range", "unplugged"}) {
                for (const char* then : thens) {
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

    // One row of that table: alpha bound to a key, the mouse sent away, the change saved, and
    // what follows; every macro file and every key block end as saved.
    void SavedWhileAwayReachesTheKey()
    {
        QFETCH(QString, saved);
        QFETCH(QString, away);
        QFETCH(QString, then);
        TestEnvironment env(TestEnvironment::ForHome());
        QVERIFY(PrepareDefaultBus(env));
        const auto end = qScopeGuard([this] {
            MacroStore::SetAfterChangeForTesting({});
            run_.End();
            kvtest::ClearAnswers();
        });
        const OfflineNotices notices(true);
        StartWith({{"alpha", kAlpha}}, {{"StartPause", "alpha"}});
        QCOMPARE(MacroBlockBytes(before_.MacroBlocks[kKey]), MacroFileBlock("alpha", kAlpha));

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
        const QByteArray file = saved.startsWith("events") ? kAlphaEvents
                                : saved == "repeat mode"   ? kAlphaRepeat
                                                           : kAlpha;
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
            // The start hands the older device image to the pages while the mouse sleeps; at the
            // waking start the mouse wakes the moment it does.
            const bool waking = then == "tray exit, waking start";
            QMetaObject::Connection shown;
            const auto unwatch = qScopeGuard([&shown] { QObject::disconnect(shown); });
            shown = PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, &context_, [&shown, waking](FlashDataMap) {
                QObject::disconnect(shown);
                if (waking)
                    WakeAndLog();
            });
            QVERIFY(run_.Start());
            QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!shown, 10000); // the older device image was shown
            QVERIFY(hidusb::SimBus::waitIdle(3000));
            QVERIFY(kvtest::Settle());
            QCOMPARE(MacroFolderFiles(), files); // the older device image wrote nothing
            if (!waking)
                WakeAndLog();
            AwaitMouseData();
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

    QObject context_; // of the timers and connections a row makes, for the test's whole run
};

} // namespace macrorun
