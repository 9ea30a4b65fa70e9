// A macro saved on the macro page reaches the mouse's keys that hold it, whatever the user
// does next: the program on the default bus, two macros bound to keys through the button
// page, one of them edited and saved, and then, within the button page's wait before the send
// or after it, the user leaves, closes, unplugs the receiver, renames, binds or chooses a
// language; and then does nothing more, or starts the program again and clicks the tile.

#include "DialogAnswers.h"
#include "MacroBlocks.h"
#include "MacroChooser.h"
#include "ResetGlobals.h"
#include "tst_e2e_support.h"

#include "app/Dialog.h"
#include "device/PostMsg.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroStore.h"
#include "pages/settings/FormSetting.h"
#include "widgets/SmallDialog.h"

#include "HIDUsb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

#include <map>

using namespace shelltest;

namespace {

using Files = std::map<QString, QByteArray>; // macro name -> file bytes

const QByteArray kAlpha = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
const QByteArray kBeta = "1\n0x05 1 0\n300ms\n0x05 1 1\n";
// alpha as the user saved it: a pause of 800 ms and a press of B added.
const QByteArray kAlphaSaved = kAlpha + "800ms\n0x05 1 0\n";
// alpha is bound to row 4 (key 4), beta to row 5 (key 3).
constexpr int kAlphaKey = 4;
constexpr int kBetaKey = 3;
constexpr int kRoadDelayMs = 300; // within the 1.5 s wait

FlashDataMap Mouse()
{
    return hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
}

} // namespace

class TstE2eMacroSend : public QObject {
    Q_OBJECT
private slots:
    void savedMacroReachesItsKeys_data();
    void savedMacroReachesItsKeys();

private:
    Dialog* Device() { return run_.Device(); }
    void Road(const QString& road);

    ProgramRun run_;
};

void TstE2eMacroSend::Road(const QString& road)
{
    if (road == "back arrow") {
        run_.Show("UpArrow");
    } else if (road == "close") {
        run_.Show("CloseButton");
    } else if (road == "unplug") {
        QVERIFY(hidusb::SimBus::unplug(QStringLiteral("R4")));
        QTRY_VERIFY_WITH_TIMEOUT(run_.Window()->HomePage()->isVisible(), 5000);
    } else if (road == "rename") {
        auto* page = Device()->findChild<Macro*>();
        auto* list = Child<QListWidget>(page, "listWidgetHong");
        const QPoint alpha = list->visualItemRect(list->findItems("alpha", Qt::MatchExactly).first()).center();
        kvtest::AnswerNextActive([](SmallDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("gamma"));
            kvtest::ClickIn(&dialog, "NewHong");
        });
        const std::unique_ptr<QMenu> menu = page->ContextMenuFor(alpha);
        menu->actions().value(1)->trigger();
    } else if (road == "bind") {
        run_.Bind("StartPause", QStringLiteral("beta"));
    } else if (road == "language") {
        run_.Show("FormSetting");
        auto* languages = Child<QComboBox>(Device()->findChild<FormSetting*>(), "comboBox");
        emit languages->activated(languages->currentIndex()); // the language already shown
    }
}

void TstE2eMacroSend::savedMacroReachesItsKeys_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("withinWait");
    QTest::addColumn<bool>("restart");
    for (const char* road : {"back arrow", "close", "unplug", "rename", "bind", "language"}) {
        for (bool within : {true, false}) {
            for (bool restart : {false, true}) {
                QTest::addRow("%s %s, then %s", road, within ? "within the wait" : "after the wait",
                              restart ? "a restart and a tile click" : "nothing")
                    << road << within << restart;
            }
        }
    }
}

void TstE2eMacroSend::savedMacroReachesItsKeys()
{
    QFETCH(QString, road);
    QFETCH(bool, withinWait);
    QFETCH(bool, restart);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), kAlpha), MacroStore::Result::Ok);
    QCOMPARE(MacroStore::Write(QStringLiteral("beta"), kBeta), MacroStore::Result::Ok);
    const auto end = qScopeGuard([this] {
        run_.End();
        kvtest::ClearAnswers();
    });
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    const OfflineNotices notices;
    run_.Bind("StartPause", QStringLiteral("alpha"));
    run_.Bind("TopMusic", QStringLiteral("beta"));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[kAlphaKey]), MacroFileBlock("alpha", kAlpha));
    const FlashDataMap before = Mouse();

    // alpha opened, edited and saved.
    run_.Show("MacroButton");
    auto* page = Device()->findChild<Macro*>();
    auto* list = Child<QListWidget>(page, "listWidgetHong");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->findItems("alpha", Qt::MatchExactly).first()).center());
    page->AddDelayItem(800);
    page->AddKeyEventItem(QStringLiteral("B"), true);
    if (withinWait)
        QTimer::singleShot(kRoadDelayMs, this, [this, road] { Road(road); });
    QTest::mouseClick(Child<QToolButton>(page, "Save"), Qt::LeftButton); // returns after the wait
    QVERIFY(kvtest::Settle());
    if (!withinWait)
        Road(road);
    QVERIFY(kvtest::Settle());
    if (restart) {
        if (road == "unplug") { // plugged in again, and the mouse links to it
            QVERIFY(hidusb::SimBus::plug(QStringLiteral("R4")));
            QTRY_COMPARE_WITH_TIMEOUT(hidusb::SimBus::state(QStringLiteral("M1")).linkedReceiver, QString("R4"), 10000);
        }
        QVERIFY(run_.Restart());
    }
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());

    // Every file as the user saved it, and every key of the mouse holds it: only a mouse
    // unplugged before the send and not plugged in again still holds the older copy.
    const QString edited = road == "rename" ? "gamma" : "alpha";
    const Files files{{edited, kAlphaSaved}, {"beta", kBeta}};
    QCOMPARE(MacroFolderFiles(), files);
    std::map<int, QByteArray> blocks;
    for (int key = 0; key < 16; ++key)
        blocks[key] = MacroBlockBytes(before.MacroBlocks[key]);
    if (road == "bind")
        blocks[kAlphaKey] = MacroFileBlock("beta", kBeta);
    else if (road == "unplug" && withinWait && !restart)
        blocks[kAlphaKey] = MacroFileBlock("alpha", kAlpha);
    else
        blocks[kAlphaKey] = MacroFileBlock(edited, kAlphaSaved);
    QTRY_VERIFY_WITH_TIMEOUT(MacroBlockBytes(Mouse().MacroBlocks[kAlphaKey]) == blocks[kAlphaKey], 3000);
    const FlashDataMap mouse = Mouse();
    for (int key = 0; key < 16; ++key)
        QVERIFY2(MacroBlockBytes(mouse.MacroBlocks[key]) == blocks[key], qPrintable(QString("key %1").arg(key)));
    for (int key : {kAlphaKey, kBetaKey})
        QCOMPARE(int(mouse.KeyAssignments[key].Type), int(KeyFunctionType::Macro));
    // Nothing the user did made the mouse look off line.
    QCOMPARE(notices.Count(), 0);
}

QTEST_MAIN(TstE2eMacroSend)
#include "tst_e2e_macrosend.moc"
