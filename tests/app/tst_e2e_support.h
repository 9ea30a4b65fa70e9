#pragma once

// Shared by the end-to-end tests: the program started on the default bus as a user starts it,
// the mouse's tile clicked and the session up.

#include "tst_shell_support.h"

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "MacroChooser.h"
#include "ResetGlobals.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AppPaths.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcessEnvironment>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace shelltest {

// The environment of the program started as a process of its own: its home, per-user, settings
// and runtime folders and its simulated bus in `at` ("home", "data", "config", "run", "simbus").
inline QProcessEnvironment PrivateProgramEnvironment(const QDir& at)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), at.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), at.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), at.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), at.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("HIDUSB_DATA"), at.filePath(QStringLiteral("simbus")));
    return environment;
}

// The built-in default bus, with the mouse's version read by an earlier run: the tile
// opens the device page.
inline bool PrepareDefaultBus(TestEnvironment& env)
{
    if (!env.ResetBus())
        return false;
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
    return true;
}

// An empty macro file, so that the macro page lists one macro to record into.
inline bool WriteEmptyMacro(const QString& name)
{
    QFile macroFile(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage/") + name + ".ini"));
    if (!QDir().mkpath(QFileInfo(macroFile).path()) || !macroFile.open(QIODevice::WriteOnly))
        return false;
    return macroFile.write("1\n") == 2;
}

// Starts the program and clicks the mouse's tile; null when the window or the tile is missing.
inline DialogMain* StartAndClickTile(ProgramStart& start)
{
    if (start.Start() != ProgramStart::Outcome::WindowShown || !kvtest::ShowActive(start.Window())
        || g_homeTileButtons.isEmpty())
        return nullptr;
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    return start.Window();
}

// The default bus's receiver and mouse run the newest shipped firmware: once the
// version report has reached the summary, no update dialog and no other modal dialog is open.
inline bool NoUpdateDialog(DialogMain* window)
{
    auto* mouseVersion = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
    if (!QTest::qWaitFor([mouseVersion] { return mouseVersion->text() == QLatin1String("v1.06"); }, 10000)
        || !kvtest::Settle())
        return false;
    return !(g_repairDialog && g_repairDialog->isVisible()) && !QApplication::activeModalWidget();
}

// The default bus (with an empty macro file `emptyMacro` when one is named), the program
// started, the mouse's tile clicked and the session up without an update dialog; null when
// any of it fails.
inline DialogMain* OpenDefaultSession(TestEnvironment& env, ProgramStart& start, const QString& emptyMacro = QString())
{
    if (!PrepareDefaultBus(env) || (!emptyMacro.isEmpty() && !WriteEmptyMacro(emptyMacro)))
        return nullptr;
    DialogMain* window = StartAndClickTile(start);
    return window && NoUpdateDialog(window) ? window : nullptr;
}

// Until the device library's `function` has been called since the call log was cleared, and
// what the call brought has been taken in.
inline void AwaitTakenIn(const char* function)
{
    const auto called = [function] {
        const QVector<hidusb::CallLogEntry> log = hidusb::SimBus::callLog();
        return std::any_of(log.cbegin(), log.cend(), [function](const hidusb::CallLogEntry& entry) {
            return entry.function == QLatin1String(function);
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(called(), 10000);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
}

// Until a whole image of the mouse's data, read since the call log was cleared, has been taken
// in: the session's pass runs on the worker's thread, which the bus idle does not wait for.
inline void AwaitMouseData()
{
    AwaitTakenIn("ProtocolDataParser");
}

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// Closes every offline notice that opens and counts them; with `closeAll`, every other notice
// too (the small dialogs that only tell something), counted apart. A notice is counted as it
// shows: the program closes the offline notice itself once the mouse answers its check, which
// on a busy machine may come before this closes it.
class OfflineNotices : public QObject {
public:
    explicit OfflineNotices(bool closeAll = false)
        : closeAll_(closeAll)
    {
        qApp->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && Counted(modal))
                modal->reject();
        });
        timer_.start(20);
    }
    int Count() const { return count_; }
    int Others() const { return others_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal() && Counted(widget))
                ++(widget->inherits("MouseOffLine") ? count_ : others_);
        }
        return false;
    }

private:
    bool Counted(const QWidget* notice) const
    {
        return notice->inherits("MouseOffLine") || (closeAll_ && notice->inherits("NoticeDialog"));
    }

    const bool closeAll_;
    QTimer timer_;
    int count_ = 0;
    int others_ = 0;
};

// The program as a user runs it, in one test process: started and the tile clicked, its pages
// reached through their buttons, ended and started again.
class ProgramRun {
public:
    DialogMain* Window() const { return window_; }
    Dialog* Device() const { return window_->DevicePage(); }
    void Show(const char* navigation) const
    {
        QTest::mouseClick(Child<QToolButton>(Device(), navigation), Qt::LeftButton);
    }
    // Checks the row, opens the chooser's macro list and clicks the macro's button, as a user does.
    void Bind(const char* row, const QString& macro) const
    {
        Show("ButtonMain");
        auto* page = Device()->findChild<Buttoninterface*>();
        QTest::mouseClick(Child<QToolButton>(page, row), Qt::LeftButton);
        QToolButton* button = MacroChooserButton(page, macro);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The program started and the tile clicked. Its window's closing would end the main loop,
    // which the test does not run: the test ends the program itself.
    DialogMain* Start()
    {
        start_ = std::make_unique<ProgramStart>();
        window_ = StartAndClickTile(*start_);
        if (window_)
            QObject::disconnect(window_, &QDialog::finished, qApp, nullptr);
        return window_;
    }
    // The window closed with its × wherever it is.
    void Close() const
    {
        if (!window_->isVisible())
            return;
        if (window_->HomePage()->isVisible())
            QTest::mouseClick(Child<QToolButton>(window_->HomePage(), "CloseButton"), Qt::LeftButton);
        else
            Show("CloseButton");
    }
    // What ends with the process: the session, the USB-change polling and every global.
    void End()
    {
        start_.reset();
        window_ = nullptr;
        StopUsbChanged();
        UsbServer_Exit();
        hidusb::SimBus::waitIdle(3000);
        kvtest::ResetGlobals();
        kvtest::Flush();
    }
    // Ended with the window's ×, and started again reading Macro.ini afresh as a new process does:
    // the session up.
    bool StartAgain()
    {
        Close();
        if (!kvtest::Settle())
            return false;
        End();
        MacroIni::Instance()->ReloadForTesting();
        return Start() && NoUpdateDialog(window_);
    }
    // Closed with its ×, ended, started again and the tile clicked: the session up.
    bool Restart()
    {
        if (window_)
            Close();
        if (!kvtest::Settle())
            return false;
        End();
        return Start() && NoUpdateDialog(window_);
    }

private:
    std::unique_ptr<ProgramStart> start_;
    DialogMain* window_ = nullptr;
};

} // namespace shelltest
