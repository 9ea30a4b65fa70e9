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

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// Closes every offline notice that opens and counts them.
class OfflineNotices {
public:
    OfflineNotices()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->inherits("MouseOffLine")) {
                ++count_;
                static_cast<QDialog*>(modal)->reject();
            }
        });
        timer_.start(20);
    }
    int Count() const { return count_; }

private:
    QTimer timer_;
    int count_ = 0;
};

} // namespace

class TstE2eMacroSend : public QObject {
    Q_OBJECT
private slots:
    void savedMacroReachesItsKeys_data();
    void savedMacroReachesItsKeys();

private:
    Dialog* Device() { return window_->DevicePage(); }
    void Show(const char* navigation) { QTest::mouseClick(Child<QToolButton>(Device(), navigation), Qt::LeftButton); }
    // Checks the row, opens the chooser's macro list and clicks the macro's button, as a user does.
    void Bind(const char* row, const QString& macro);
    void Road(const QString& road);
    // The program closed with its × wherever it is, ended, and started again; the tile clicked.
    bool Restart();
    DialogMain* Start();

    std::unique_ptr<ProgramStart> start_;
    DialogMain* window_ = nullptr;
};

void TstE2eMacroSend::Bind(const char* row, const QString& macro)
{
    Show("ButtonMain");
    auto* page = Device()->findChild<Buttoninterface*>();
    QTest::mouseClick(Child<QToolButton>(page, row), Qt::LeftButton);
    QToolButton* button = MacroChooserButton(page, macro);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TstE2eMacroSend::Road(const QString& road)
{
    if (road == "back arrow") {
        Show("UpArrow");
    } else if (road == "close") {
        Show("CloseButton");
    } else if (road == "unplug") {
        QVERIFY(hidusb::SimBus::unplug(QStringLiteral("R4")));
        QTRY_VERIFY_WITH_TIMEOUT(window_->HomePage()->isVisible(), 5000);
    } else if (road == "rename") {
        auto* page = Device()->findChild<Macro*>();
        auto* list = Child<QListWidget>(page, "listWidgetHong");
        const QPoint alpha = list->visualItemRect(list->findItems("alpha", Qt::MatchExactly).first()).center();
        kvtest::AnswerNextWith([](SmallDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("gamma"));
            kvtest::ClickIn(&dialog, "NewHong");
        });
        const std::unique_ptr<QMenu> menu = page->ContextMenuFor(alpha);
        menu->actions().value(1)->trigger();
    } else if (road == "bind") {
        Bind("StartPause", QStringLiteral("beta"));
    } else if (road == "language") {
        Show("FormSetting");
        auto* languages = Child<QComboBox>(Device()->findChild<FormSetting*>(), "comboBox");
        emit languages->activated(languages->currentIndex()); // the language already shown
    }
}

// The program started and the tile clicked. Its window's closing would end the main loop,
// which the test does not run: the test ends the program itself.
DialogMain* TstE2eMacroSend::Start()
{
    start_ = std::make_unique<ProgramStart>();
    DialogMain* window = StartAndClickTile(*start_);
    if (window)
        QObject::disconnect(window, &QDialog::finished, qApp, nullptr);
    return window;
}

bool TstE2eMacroSend::Restart()
{
    if (window_->isVisible()) {
        if (window_->HomePage()->isVisible())
            QTest::mouseClick(Child<QToolButton>(window_->HomePage(), "CloseButton"), Qt::LeftButton);
        else
            Show("CloseButton");
    }
    if (!kvtest::Settle())
        return false;
    // What ends with the process: the session, the USB-change polling and every global.
    start_.reset();
    StopUsbChanged();
    UsbServer_Exit();
    hidusb::SimBus::waitIdle(3000);
    kvtest::ResetGlobals();
    kvtest::Flush();
    window_ = Start();
    return window_ && NoUpdateDialog(window_);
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
        start_.reset();
        window_ = nullptr;
        kvtest::ClearAnswers();
    });
    window_ = Start();
    QVERIFY(window_ && NoUpdateDialog(window_));
    const OfflineNotices notices;
    Bind("StartPause", QStringLiteral("alpha"));
    Bind("TopMusic", QStringLiteral("beta"));
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[kAlphaKey]), MacroFileBlock("alpha", kAlpha));
    const FlashDataMap before = Mouse();

    // alpha opened, edited and saved.
    Show("MacroButton");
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
        QVERIFY(Restart());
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
