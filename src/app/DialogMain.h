#pragma once

#include "language/QtTranslation.h"

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

class Dialog;
class DialogChange;
class QAction;
class QMenu;
class QTimer;

namespace Ui {
class DialogMain;
}

// The program's only top-level window: a frameless fixed-size window with the home
// page and the device page in a stack. It switches between them on the hub's
// request, hides to the tray instead of minimising, shows the offline notice and
// shuts the device session down in order when it closes.
class DialogMain : public QDialog {
    Q_OBJECT
public:
    explicit DialogMain(QWidget* parent = nullptr);
    ~DialogMain() override;

    QSystemTrayIcon* TrayIcon() const { return trayIcon.get(); }
    QMenu* TrayMenu() const { return trayMenu; }
    DialogChange* HomePage() const { return homePage; }
    // The device page, built on first use (or ahead, see below).
    Dialog* DevicePage();
    // The device page built and readied to show: a tile click needs no more of it
    // than its layout and paint.
    Dialog* ReadyDevicePage();
    // Builds and readies the device page in slices of idle time once the home page
    // has painted; the home page answers between slices, and a tile click finishes
    // whatever is left at once.
    void BuildDevicePageWhenIdle();
    // Scales every font for the screen, the device page's too when it is built later.
    void ScaleFonts(double factor);
    // The program ends: with the device page open, what waits goes to the mouse and the
    // image to the cache, as the window's × does (Dialog::EndSession).
    void EndDeviceSession();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void SlotChangeMainDialog(int index);
    void SlotChangeSize(int index);
    void SlotMouseOffLine(int index);
    void on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void slotActionMain();
    void slotActionExitApp();
    void SlotAllLanguage(int index);

private:
    void MoveOldLanguageChoice();
    void AnnounceLanguage();
    void HandLanguageTo(QWidget* pages);
    void StartDevicePage();
    void FinishDevicePage();
    void DevicePageSlice();
    void HideToTray();
    void CreateTrayActions();
    void CreateTrayMenu();
    void ShutDown();
    bool DevicePageShown() const;
    void SpaceKey();
    void SpaceOnHomePage();
    void OpenPairing(bool fromClickedTile);
    void PlaceCentred(QWidget* dialog, int dx = 0) const;

    std::unique_ptr<Ui::DialogMain> ui;
    DialogChange* homePage = nullptr;
    Dialog* devicePage = nullptr;
    std::unique_ptr<QSystemTrayIcon> trayIcon;
    QMenu* trayMenu = nullptr;
    QAction* mainAction = nullptr;
    QAction* exitAction = nullptr;
    QString openMainText;
    QString exitText;
    QString picturePath;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
    QPoint dragOffset;
    bool trayActivationConnected = false;
    // Minimised because no tray could take the window: the driver status went off.
    bool minimisedForTray = false;
    // Qt's own dialogs, buttons and menus follow the chosen language.
    QtTranslation qtTexts;
    double fontFactor = 1.0;
    QFont unscaledStackFont;
    QTimer* idleBuild = nullptr;
    // The slice after one that built a part of the device page is left empty: see DevicePageSlice.
    bool polishPass = false;
    bool onlineCheckHeld = false;
};
