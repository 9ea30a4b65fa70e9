// A seeded random walk of user actions through the whole program: clicks at the centre of the
// controls in sight (in the dialog in front when one holds the program), keys, page switches,
// the language, the mouse switched off and on, the receiver unplugged and plugged in. It
// prints its seed first and each step as it takes it; KV_WALK_SEED replays a walk, and
// KV_WALK_SECONDS (with KV_WALK_STEPS) makes it longer (scripts/walk.sh). After it the program still runs, no dialog is
// left waiting and every file the program wrote reads back.

#include "tst_e2e_users.h"
#include "tst_shell_pages.h"

#include "language/LanguageList.h"
#include "platform/AutoStart.h"
#include "platform/DesktopCommands.h"

#include "SimBus.h"

#include <QHash>

#include <algorithm>
#include <cstdio>

using namespace shelltest;

namespace {

// The walk a plain run takes: its seed, and a length that finds a fault of the first pages a
// user opens while the suite stays short (the steps, at most the seconds).
constexpr usertest::WalkBudget kDefaultWalk = {6, 60, 400};

// The navigation buttons of the device page, the hidden ones too (the program's pages reach them).
constexpr std::array<const char*, 7> kPages = {"PreButton",    "ButtonMain", "SensorButton", "MacroButton",
                                               "LightsButton", "Advanced",   "FormSetting"};

constexpr std::array<Qt::Key, 12> kKeys = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab,    Qt::Key_Space,
                                           Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,
                                           Qt::Key_A,      Qt::Key_5,      Qt::Key_Delete, Qt::Key_Backspace};

// Step lines go out at once: a crash ends the process with the step that caused it printed.
void Say(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

class UserWalk {
public:
    UserWalk(const usertest::WalkBudget& budget, DialogMain* window)
        : random_(budget.seed)
        , budget_(budget)
        , window_(window)
        , ticker_(40, [this] { Step(); })
    {
    }
    void Start()
    {
        clock_.start();
        ticker_.Start();
    }
    // The time is up and every step has returned.
    bool Over() const { return over_ && ticker_.Depth() == 0; }
    int Steps() const { return steps_; }
    // The receiver and the mouse back, as the walk may have left them.
    void PlugEverythingBack()
    {
        if (!receiverIn_)
            PlugReceiver(QStringLiteral("after the walk: "), true);
        if (!mouseOn_)
            SwitchMouse(QStringLiteral("after the walk: "), true);
    }

private:
    int Pick(int count) { return int(random_() % quint32(count)); }

    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (steps_ >= budget_.steps || clock_.elapsed() >= budget_.seconds * 1000) {
            over_ = true;
            ticker_.Stop();
            return;
        }
        const QString step = QStringLiteral("step %1: ").arg(++steps_);
        // A mouse switched off or a receiver pulled out comes back after a few steps.
        if (!mouseOn_ && Pick(4) == 0)
            return SwitchMouse(step, true);
        if (!receiverIn_ && Pick(4) == 0)
            return PlugReceiver(step, true);
        const int roll = Pick(100);
        if (ticker_.Depth() > 6 && modal) { // dialogs opened from dialogs: one is left
            Say(step + QStringLiteral("leave ") + usertest::Name(modal));
            usertest::LeaveModal(modal, true);
        } else if (roll < 65) {
            QWidget* control = PickControl(modal ? modal : window_);
            if (!control)
                return;
            const int row = Pick(50);
            Say(step + QStringLiteral("click ") + usertest::Name(control) + QStringLiteral(" in ")
                + usertest::Name(control->window()));
            usertest::ClickCentre(control, row);
        } else if (roll < 73) {
            const Qt::Key key = kKeys.at(size_t(Pick(int(kKeys.size()))));
            QWidget* focus = QApplication::focusWidget();
            QWidget* target = focus && focus->window() == (modal ? modal : window_) ? focus : (modal ? modal : window_);
            Say(step + QStringLiteral("key %1 to ").arg(QKeySequence(key).toString()) + usertest::Name(target));
            QTest::keyClick(target, key);
        } else if (roll < 85) {
            if (modal)
                return;
            if (!window_->DevicePage()->isVisible()) { // home: the mouse's tile, when it shows
                if (g_homeTileButtons.isEmpty() || !g_homeTileButtons.first()->isVisible())
                    return;
                Say(step + QStringLiteral("tile"));
                usertest::ClickCentre(g_homeTileButtons.first());
                return;
            }
            const char* page = kPages.at(size_t(Pick(int(kPages.size()))));
            Say(step + QStringLiteral("page ") + QLatin1String(page));
            window_->DevicePage()->findChild<QAbstractButton*>(QLatin1String(page))->click();
        } else if (roll < 88) {
            if (modal)
                return;
            // Chosen as the language lists of the home and settings pages choose it.
            const QStringList languages = EnabledLanguageItems();
            const int language = Pick(languages.size());
            Say(step + QStringLiteral("language ") + languages.at(language));
            ChooseLanguage(language, languages.at(language));
        } else if (roll < 92) {
            if (mouseOn_)
                SwitchMouse(step, false);
        } else if (roll < 96) {
            if (receiverIn_)
                PlugReceiver(step, false);
        } else if (modal) {
            Say(step + QStringLiteral("leave ") + usertest::Name(modal));
            usertest::LeaveModal(modal, false);
        }
    }

    // One of the controls in sight: every other time one clicked least so far, so that the
    // walk reaches every control of a page it stays on.
    QWidget* PickControl(QWidget* top)
    {
        QList<QWidget*> controls = usertest::VisibleControls(top, window_);
        if (controls.isEmpty())
            return nullptr;
        const auto key = [](const QWidget* control) { return usertest::Name(control); };
        if (Pick(2) == 0) {
            int least = std::numeric_limits<int>::max();
            for (const QWidget* control : controls)
                least = std::min(least, clicks_.value(key(control)));
            controls.erase(std::remove_if(controls.begin(), controls.end(),
                                          [&](const QWidget* control) { return clicks_.value(key(control)) > least; }),
                           controls.end());
        }
        QWidget* control = controls.at(Pick(controls.size()));
        ++clicks_[key(control)];
        return control;
    }
    void SwitchMouse(const QString& step, bool on)
    {
        mouseOn_ = on;
        Say(step + QStringLiteral("mouse ") + (on ? QStringLiteral("on") : QStringLiteral("off")));
        hidusb::SimBus::setPowered(QStringLiteral("M1"), on);
    }
    void PlugReceiver(const QString& step, bool in)
    {
        receiverIn_ = in;
        Say(step + QStringLiteral("receiver ") + (in ? QStringLiteral("plugged in") : QStringLiteral("unplugged")));
        if (in)
            hidusb::SimBus::plug(QStringLiteral("R4"));
        else
            hidusb::SimBus::unplug(QStringLiteral("R4"));
    }

    std::mt19937 random_;
    usertest::WalkBudget budget_;
    DialogMain* window_;
    usertest::Ticker ticker_;
    QElapsedTimer clock_;
    bool over_ = false;
    bool mouseOn_ = true;
    bool receiverIn_ = true;
    int steps_ = 0;
    QHash<QString, int> clicks_; // by control
};

} // namespace

class TstE2eWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomWalk();

private:
    platform::RecordingDesktopCommands desktop_;
    platform::RecordingAutoStart autoStart_;
};

void TstE2eWalk::initTestCase()
{
    platform::DesktopCommands::setInstanceForTesting(&desktop_);
    platform::AutoStart::setInstanceForTesting(&autoStart_);
}

void TstE2eWalk::cleanupTestCase()
{
    platform::AutoStart::setInstanceForTesting(nullptr);
    platform::DesktopCommands::setInstanceForTesting(nullptr);
}

void TstE2eWalk::randomWalk()
{
    const usertest::WalkBudget budget = usertest::WalkBudgetFromEnvironment(kDefaultWalk);
    const bool stepsBound = budget.steps != std::numeric_limits<int>::max();
    Say(QStringLiteral("walk seed %1, %2 (replay with KV_WALK_SEED=%1 %3KV_WALK_SECONDS=%4)")
            .arg(budget.seed)
            .arg(stepsBound ? QStringLiteral("%1 steps in at most %2 s").arg(budget.steps).arg(budget.seconds)
                            : QStringLiteral("%1 s").arg(budget.seconds))
            .arg(stepsBound ? QStringLiteral("KV_WALK_STEPS=%1 ").arg(budget.steps) : QString())
            .arg(budget.seconds));
    StartedProgram program;
    QVERIFY(program.Start());
    QVERIFY(program.ShowPage(QStringLiteral("PreButton/PreVier")));
    DialogMain* window = program.Window();
    // The window's closing would end the main loop, which the test does not run.
    QObject::disconnect(window, &QDialog::finished, qApp, nullptr);
    hidusb::UpgradeOutcome fast;
    fast.stepDelayMs = 20;
    hidusb::SimBus::setUpgradeOutcome(fast);

    usertest::ModalWatchdog watchdog(2000);
    UserWalk walk(budget, window);
    walk.Start();
    QTRY_VERIFY_WITH_TIMEOUT(walk.Over(), (budget.seconds + 60) * 1000);
    walk.PlugEverythingBack();
    watchdog.SetPatience(0);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
    QVERIFY(kvtest::Settle());
    Say(QStringLiteral("walk of %1 steps; %2 dialogs left by the watchdog, those Escape did not close: %3")
            .arg(walk.Steps())
            .arg(watchdog.Closed())
            .arg(watchdog.Stubborn().join(QStringLiteral(", "))));

    // The program still runs: its window shows and its event loop answers.
    QVERIFY(window->isVisible());
    bool answered = false;
    QMetaObject::invokeMethod(
        window, [&answered] { answered = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(answered);
    // Going home writes the device image; then every file reads back.
    if (window->DevicePage()->isVisible())
        usertest::ClickCentre(window->DevicePage()->findChild<QToolButton*>(QStringLiteral("UpArrow")));
    QTRY_VERIFY(window->HomePage()->isVisible());
    QVERIFY(kvtest::Settle());
    const QStringList refused = usertest::UnreadableUserFiles();
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstE2eWalk)
#include "tst_e2e_walk.moc"
