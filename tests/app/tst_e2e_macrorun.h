#pragma once

// Shared by the end-to-end tests of macros saved on the macro page while the mouse answers or
// is away: the program on the default bus with the macro alpha bound to a key (row 4) and the
// device image kept by the back arrow, the mouse sent away and brought back, woken, and its
// keys read back.

#include "MacroBlocks.h"
#include "tst_e2e_support.h"

#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "widgets/SmallDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace macrorun {

using namespace shelltest;

using Files = std::map<QString, QByteArray>; // macro name -> file bytes

const QByteArray kAlpha = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
// alpha with a pause of 800 ms and a press of B added.
const QByteArray kAlphaEvents = kAlpha + "800ms\n0x05 1 0\n";
constexpr int kKey = 4; // row 4
const QString kMouse = QStringLiteral("M1");
const QString kReceiver = QStringLiteral("R4");

inline FlashDataMap Mouse()
{
    return hidusb::SimBus::mouseRecord(kMouse);
}

class MacroRun {
protected:
    // The program started on the macro files `files` with the macros of `bound` bound to their
    // rows (row button -> macro), and the device image kept by the back arrow.
    void StartWith(const Files& files, const std::vector<std::pair<const char*, QString>>& bound)
    {
        QVERIFY(QDir().mkpath(MacroStore::Folder()));
        for (const auto& [name, bytes] : files)
            QCOMPARE(MacroStore::Write(name, bytes), MacroStore::Result::Ok);
        QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
        for (const auto& [row, name] : bound)
            run_.Bind(row, name);
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        for (const auto& [row, name] : bound)
            QVERIFY(RowText(row).endsWith(name));
        before_ = Mouse();
        run_.Show("UpArrow"); // the device image kept for when the mouse is away
        QVERIFY(kvtest::Settle());
    }
    void ClickTile()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!g_homeTileButtons.isEmpty() && g_homeTileButtons.first()->isVisible(), 10000);
        QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(run_.Device()->isVisible(), 5000);
        QVERIFY(hidusb::SimBus::waitIdle(3000));
        QVERIFY(kvtest::Settle());
    }
    // The tile clicked with the mouse out of range; or there, and asleep once the session's
    // first data is in (the receiver unplugged later keeps it there until then).
    void GoAway(const QString& away)
    {
        const bool there = away != "out of range";
        if (!there)
            hidusb::SimBus::setInRange(kMouse, false);
        hidusb::SimBus::clearLog();
        ClickTile();
        if (there)
            AwaitMouseData();
        if (away == "asleep")
            hidusb::SimBus::setPowered(kMouse, false);
        QVERIFY(kvtest::Settle());
    }
    void ComeBack(const QString& away)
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
    Macro* MacroPage() const { return run_.Device()->findChild<Macro*>(); }
    // The macro page shown with the macro `name` opened.
    void Open(const QString& name)
    {
        run_.Show("MacroButton");
        auto* list = Child<QListWidget>(MacroPage(), "listWidgetHong");
        const QList<QListWidgetItem*> item = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!item.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item.first()).center());
    }
    // The name dialog that opens next answered with `name`.
    static void AnswerName(const QString& name)
    {
        kvtest::AnswerNextWith([name](SmallDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), name);
            kvtest::ClickIn(&dialog, "NewHong");
        });
    }
    // The macro `from` renamed `to` through the macro list's context menu.
    void Rename(const QString& from = QStringLiteral("alpha"), const QString& to = QStringLiteral("gamma"))
    {
        Macro* page = MacroPage();
        auto* list = Child<QListWidget>(page, "listWidgetHong");
        const QList<QListWidgetItem*> item = list->findItems(from, Qt::MatchExactly);
        QVERIFY(!item.isEmpty());
        AnswerName(to);
        const std::unique_ptr<QMenu> menu = page->ContextMenuFor(list->visualItemRect(item.first()).center());
        menu->actions().value(1)->trigger();
    }
    // A pause of 800 ms and a press of B added to the events shown, not saved yet.
    static void AddEvents(Macro* page)
    {
        page->AddDelayItem(800);
        page->AddKeyEventItem(QStringLiteral("B"), true);
    }
    // Ends the program, and forgets the answers left, when the test function ends.
    auto EndsWithTheTest()
    {
        return qScopeGuard([this] {
            run_.End();
            kvtest::ClearAnswers();
        });
    }
    // The mouse asleep and awake again, and its data read back.
    void Wake()
    {
        hidusb::SimBus::setPowered(kMouse, false);
        QVERIFY(kvtest::Settle());
        hidusb::SimBus::clearLog();
        hidusb::SimBus::setPowered(kMouse, true);
        AwaitReadBack();
    }
    // Until the mouse's data, asked for since the call log was cleared, has been taken in.
    void AwaitReadBack() { AwaitTakenIn("UsbServer_ReadAllFlashData"); }
    // Every key as before but those of `changed` (key -> block).
    void CheckKeys(const std::map<int, QByteArray>& changed)
    {
        const auto blocksOf = [this, &changed](const FlashDataMap& mouse) {
            QStringList wrong;
            for (int key = 0; key < 16; ++key) {
                const auto it = changed.find(key);
                if (MacroBlockBytes(mouse.MacroBlocks[key])
                    != (it != changed.end() ? it->second : MacroBlockBytes(before_.MacroBlocks[key])))
                    wrong << QStringLiteral("key %1 holds %2").arg(key).arg(MacroBlockName(mouse.MacroBlocks[key]));
            }
            return wrong.join(QStringLiteral(", "));
        };
        QTRY_VERIFY_WITH_TIMEOUT(blocksOf(Mouse()).isEmpty(), 10000);
        QVERIFY2(blocksOf(Mouse()).isEmpty(), qPrintable(blocksOf(Mouse())));
    }
    QString RowText(const char* row) const
    {
        return Child<QToolButton>(run_.Device()->findChild<Buttoninterface*>(), row)->text();
    }

    ProgramRun run_;
    FlashDataMap before_{};
};

} // namespace macrorun
