#pragma once

// Shared by the tests that use the whole program window as a user does: clicks at the centre
// of controls through the widget the window system finds there, lists opened and a row
// picked, modal dialogs left by Cancel or Escape, steps that go on inside the modal loops
// their own clicks open, and the files the program wrote read back by its own readers.

#include "ActiveWindow.h"

#include "device/DeviceCache.h"
#include "device/GlobalState.h"
#include "device/IniSyntax.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/AppPaths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <limits>
#include <random>

namespace usertest {

// Runs `tick` every `intervalMs` on a fresh single-shot timer each time, the next one set
// before the tick runs: a tick whose click opens a modal dialog blocks in that dialog's loop,
// and the ticks go on inside it (a QTimer is never fired again while its own slot runs).
class Ticker {
public:
    Ticker(int intervalMs, std::function<void()> tick)
        : interval_(intervalMs)
        , tick_(std::move(tick))
    {
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    void Start()
    {
        if (running_)
            return;
        running_ = true;
        Schedule();
    }
    // No tick is begun after this; those running finish.
    void Stop() { running_ = false; }
    // How many ticks are running now, one inside the other.
    int Depth() const { return depth_; }

private:
    void Schedule()
    {
        QTimer::singleShot(interval_, &context_, [this] {
            if (!running_)
                return;
            Schedule();
            ++depth_;
            tick_();
            --depth_;
        });
    }

    int interval_;
    std::function<void()> tick_;
    bool running_ = false;
    int depth_ = 0;
    QObject context_; // ends the timers still set when the ticker goes
};

// A control a user clicks: buttons, boxes, lists, sliders, fields and tab bars.
inline bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
           || qobject_cast<const QTabBar*>(widget);
}

// "<objectName>:<class>", for the messages.
inline QString Name(const QObject* object)
{
    if (!object)
        return QStringLiteral("nothing");
    const QString name = object->objectName().isEmpty() ? QStringLiteral("(no name)") : object->objectName();
    return name + QLatin1Char(':') + QLatin1String(object->metaObject()->className());
}

// The buttons of the top window that end the program or hide it in the tray: a walk through
// the program does not take them.
inline bool EndsTheProgram(const QWidget* control, const QWidget* topWindow)
{
    const QString name = control->objectName();
    return control->window() == topWindow
           && (name == QLatin1String("CloseButton") || name == QLatin1String("MinButton"));
}

// The controls of `root`'s window under `root` that a user sees and may use, in the order
// they were made; the top window's buttons that end the program are left out.
inline QList<QWidget*> VisibleControls(QWidget* root, const QWidget* topWindow)
{
    QList<QWidget*> controls;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (IsControl(widget) && widget->isVisible() && widget->isEnabled() && widget->window() == root->window()
            && !EndsTheProgram(widget, topWindow))
            controls << widget;
    }
    return controls;
}

// Picks row `row` of an open combo box list with a click, as a user does.
inline void PickListRow(QComboBox* box, int row)
{
    QAbstractItemView* view = box->view();
    if (!view || !view->isVisible() || box->count() == 0)
        return;
    // A list that closes again before it shows (a step of a walk, a dialog of the program's)
    // has nothing to pick; one that shows is clicked once it is in front.
    // One that neither closes nor shows fails the test in the wait for it to be in front.
    const bool settled = QTest::qWaitFor(
        [view] { return !view->isVisible() || view->window()->windowHandle()->isExposed(); }, 20000);
    if ((settled && !view->isVisible()) || !kvtest::WaitActive(view))
        return;
    const QModelIndex index = box->model()->index(row % box->count(), box->modelColumn(), box->rootModelIndex());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    if (view->isVisible())
        box->hidePopup(); // a row that takes no choice (a heading) leaves the list open
}

// Clicks `control` at its centre, scrolled into view where a scroll area holds it: the click
// goes to the widget the window system finds there (off the screen, to the control). A combo
// box's list, once open, gets its row `listRow` picked.
inline void ClickCentre(QWidget* control, int listRow = 0)
{
    QPointer<QWidget> guard(control);
    for (QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(control, 0, 0);
    const QPoint global = control->mapToGlobal(control->rect().center());
    QWidget* target = QGuiApplication::screenAt(global) ? QApplication::widgetAt(global) : nullptr;
    if (!target || target->window() != control->window())
        target = control;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
    if (auto* box = qobject_cast<QComboBox*>(guard.data()))
        PickListRow(box, listRow);
}

// Leaves the modal dialog `modal` as a user does: its Cancel button where it has one, else
// Escape. `insist` (a later try on a dialog still open) clicks its close or cancel button
// by name, and rejects it when it has none.
inline void LeaveModal(QWidget* modal, bool insist)
{
    if (auto* box = modal->findChild<QDialogButtonBox*>()) {
        if (QAbstractButton* cancel = box->button(QDialogButtonBox::Cancel)) {
            cancel->click();
            return;
        }
    }
    if (auto* message = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* escape = message->escapeButton()) {
            escape->click();
            return;
        }
    }
    if (!insist) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
    }
    for (const char* name : {"Cancel", "CloseButton", "NewHong_2"}) {
        auto* button = modal->findChild<QAbstractButton*>(QLatin1String(name));
        if (button && button->isVisible() && button->isEnabled() && button->window() == modal) {
            button->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// The watchdog of modal dialogs: one that stays open `patienceMs` is left (LeaveModal), so
// that no click of a test waits on a dialog forever. It counts what it closed.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int patienceMs)
        : patience_(patienceMs)
        , ticker_(25, [this] { Tick(); })
    {
        ticker_.Start();
    }
    void SetPatience(int ms) { patience_ = ms; }
    int Closed() const { return closed_; }
    // Dialogs that neither Cancel nor Escape closed, by class.
    QStringList Stubborn() const { return stubborn_; }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen_) {
            seen_ = modal;
            tries_ = 0;
            since_.start();
        }
        if (!modal || since_.elapsed() < patience_)
            return;
        if (tries_ == 1 && !stubborn_.contains(QLatin1String(modal->metaObject()->className())))
            stubborn_ << QLatin1String(modal->metaObject()->className());
        ++closed_;
        since_.start();
        LeaveModal(modal, tries_++ > 0);
    }

    int patience_;
    Ticker ticker_;
    QPointer<QWidget> seen_;
    QElapsedTimer since_;
    int tries_ = 0;
    int closed_ = 0;
    QStringList stubborn_;
};

// Whether `path` is a file and readable by the reader of its kind; a file of a kind the
// program does not read counts as read.
inline bool ReadsBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(path).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    if (name == QLatin1String("Macro.ini") || name == QLatin1String("registry.ini")) {
        bool wellFormed = true;
        ParseIni(bytes, &wellFormed);
        return wellFormed;
    }
    if (folder.endsWith(QLatin1String("/Device_Info"))) {
        FlashDataMap image;
        return ReadDeviceCache(name, &image);
    }
    if (folder.endsWith(QLatin1String("/usersetting/MacroPage")) && name.endsWith(QLatin1String(".ini"))) {
        const MacroFileContent content = ParseMacroFile(bytes, g_mouseButtonName);
        return !content.tooLong && !content.damaged;
    }
    if (path == UnsentMacros::Path()) {
        // Every line is the mark of a macro.
        UnsentMacros marks;
        marks.Load();
        int lines = 0;
        for (const QByteArray& line : bytes.split('\n'))
            lines += !line.trimmed().isEmpty();
        return marks.Names().size() == lines;
    }
    return true;
}

// The files of the per-user folder that their readers refuse.
inline QStringList UnreadableUserFiles()
{
    QStringList refused;
    const QString root = platform::AppPaths::userRoot();
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!ReadsBack(path))
            refused << QDir(root).relativeFilePath(path);
    }
    return refused;
}

// The seed and the length of a walk: it ends after `steps` steps or `seconds`, whichever
// comes first.
struct WalkBudget {
    quint32 seed;
    int seconds;
    int steps;
};

// `plain` with what the environment sets: KV_WALK_SEED, and KV_WALK_SECONDS, which makes the
// walk as long as that (with no bound on its steps unless KV_WALK_STEPS gives one too).
inline WalkBudget WalkBudgetFromEnvironment(WalkBudget plain)
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("KV_WALK_SEED").toUInt(&ok);
    if (ok)
        plain.seed = seed;
    const int seconds = qEnvironmentVariableIntValue("KV_WALK_SECONDS", &ok);
    if (ok && seconds > 0) {
        plain.seconds = seconds;
        plain.steps = std::numeric_limits<int>::max();
    }
    const int steps = qEnvironmentVariableIntValue("KV_WALK_STEPS", &ok);
    if (ok && steps > 0)
        plain.steps = steps;
    return plain;
}

} // namespace usertest
