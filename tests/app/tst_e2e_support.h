#pragma once

// Shared by the end-to-end tests: the program started on the default bus as a user starts it,
// the mouse's tile clicked and the session up.

#include "tst_shell_support.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QtTest>

namespace shelltest {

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
    if (start.Start() != ProgramStart::Outcome::WindowShown || !QTest::qWaitForWindowExposed(start.Window())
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

} // namespace shelltest
