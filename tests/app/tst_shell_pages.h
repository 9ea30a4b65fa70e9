#pragma once

// Shared by the shell tests that walk the device page: the program started as a user starts
// it, and its pages shown as the user reaches them.

#include "ActiveWindow.h"
#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace shelltest {

// The program started on the default bus with private folders, its window shown.
class StartedProgram {
public:
    // The mouse version the simulated mouse reports; the session is up once it shows.
    static constexpr const char* MouseVersion = "v1.06";

    // Whether the window came up.
    bool Start()
    {
        env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
        if (!env_->ResetBus())
            return false;
        env_->registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QLatin1String(MouseVersion));
        PrepareUserFolders();
        ApplyApplicationTheme(); // as the program does before it starts
        start_ = std::make_unique<ProgramStart>();
        return start_->Start() == ProgramStart::Outcome::WindowShown && kvtest::ShowActive(start_->Window());
    }

    ~StartedProgram()
    {
        start_.reset();
        qApp->setStyleSheet(QString());
        env_.reset();
    }

    DialogMain* Window() const { return start_->Window(); }

    // "home" for the home page, or "<navigation button>/<page class>" for the device page's
    // page that the button shows (the first call clicks the mouse's tile and waits for the
    // session). Hidden navigation buttons are clicked too, as the program's own pages do.
    // Null when the page does not come.
    QWidget* ShowPage(const QString& page) const
    {
        DialogMain* window = Window();
        if (page == QLatin1String("home"))
            return window->HomePage();
        if (!window->DevicePage()->isVisible()) {
            if (g_homeTileButtons.isEmpty())
                return nullptr;
            QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
            auto* version = window->DevicePage()->findChild<QLabel*>(QStringLiteral("MouseValue"));
            if (!QTest::qWaitFor([version] { return version->text() == QLatin1String(MouseVersion); }, 10000)
                || !QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000))
                return nullptr;
        }
        const QStringList parts = page.split(QLatin1Char('/'));
        auto* button = window->DevicePage()->findChild<QToolButton*>(parts.at(0));
        if (!button)
            return nullptr;
        button->click();
        auto* stack = window->DevicePage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
        QWidget* shown = stack->currentWidget();
        return shown->inherits(parts.at(1).toLatin1().constData()) ? shown : nullptr;
    }

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<ProgramStart> start_;
};

} // namespace shelltest
