#include "app/DialogMain.h"
#include "ui_DialogMain.h"

#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/HomeTiles.h"
#include "app/Match.h"
#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/DeviceScanCallback.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "device/TileSelection.h"
#include "device/WaitProcessingEvents.h"
#include "device/Worker.h"
#include "language/LanguageLoader.h"
#include "language/LanguageTables.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AppPaths.h"
#include "platform/CrashHandler.h"
#include "platform/RegistryStore.h"
#include "platform/TrayAvailability.h"
#include "widgets/ContainReset.h"
#include "widgets/MouseOffLine.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/UpDateWarning.h"

#include "HIDUsb.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPair>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

constexpr int kUsbChangeQuietMs = 600;
constexpr int kHomeSwitchSleepMs = 100;
constexpr int kShutDownWaitMs = 200;
constexpr int kNoticeRaise = 20;
constexpr int kWarningShiftLeft = 20;

// Where older releases kept the language choice.
QString OldLanguageKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\") + g_appName + QLatin1Char('\\') + g_appName
           + QLatin1Char('\\') + g_appName;
}

// The stored language index, or 0 when it names no enabled language (a hand-edited
// file, or a language that a newer configuration no longer offers): every text of
// the program would otherwise be empty.
int StoredLanguageIndex()
{
    const int index = MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")).toInt();
    const int enabled = g_langMouseHome.size();
    return index >= 0 && index < enabled ? index : 0;
}

} // namespace

DialogMain::DialogMain(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogMain>())
{
    platform::InstallCrashHandler();
    ui->setupUi(this);
    // The flags before the pages: changing them polishes every child widget again.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    ClearLanguageTables();
    LanguageLoader().LoadLanguages();
    MoveOldLanguageChoice();
    g_languageIndex = StoredLanguageIndex();
    picturePath = platform::AppPaths::appDir() + QStringLiteral("/Picture/Dialog/");

    // The repair check runs from the home page, before any device page exists.
    if (!g_repairDialog)
        g_repairDialog = new UpDateRepair();
    g_repairDialog->hide();

    // Built inside the stack: moving a built page into it would polish all its widgets again.
    homePage = new DialogChange(ui->stackedWidgetMain);
    ui->stackedWidgetMain->addWidget(homePage);
    ui->stackedWidgetMain->setCurrentWidget(homePage);
    connect(homePage, &DialogChange::DevicePagesNeeded, this, &DialogMain::ReadyDevicePage);
    connect(homePage, &DialogChange::DevicePagesOpening, this, [this] {
        if (devicePage)
            devicePage->ShowsBeforeAPause();
    });
    connect(homePage, &DialogChange::DevicePagesSettling, this, [this](int ms) {
        if (devicePage)
            devicePage->TakePicturesWithin(ms);
    });

    setFixedSize(width(), height());

    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &DialogMain::SlotAllLanguage);
    PostMsg::Connect(&PostMsg::SigChangeMainDialog, this, &DialogMain::SlotChangeMainDialog);
    PostMsg::Connect(&PostMsg::SigChangeSize, this, &DialogMain::SlotChangeSize);
    PostMsg::Connect(&PostMsg::SigMouseOffLineo, this, &DialogMain::SlotMouseOffLine);

    trayIcon = std::make_unique<QSystemTrayIcon>(QIcon(picturePath + QStringLiteral("Logo.png")));
    trayIcon->setToolTip(g_appName);

    AnnounceLanguage();
}

DialogMain::~DialogMain()
{
    // Nothing reaches this window's slots while its pages go: the device page's end sends
    // the macros that wait (a mouse that does not answer would ask for the offline notice)
    // and stops the worker, which runs the calls queued for this thread.
    PostMsg::Instance()->disconnect(this);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    delete homePage;
    delete devicePage;
}

Dialog* DialogMain::DevicePage()
{
    // Most starts never leave the home page, and the device pages are most of what
    // the program builds: they are made after the home page has painted, or when a
    // tile is first clicked.
    if (!devicePage)
        StartDevicePage();
    if (!devicePage->IsBuilt()) {
        while (devicePage->BuildStep()) { }
        FinishDevicePage();
    }
    return devicePage;
}

Dialog* DialogMain::ReadyDevicePage()
{
    DevicePage();
    while (devicePage->ReadyStep()) { }
    if (idleBuild)
        idleBuild->stop();
    return devicePage;
}

void DialogMain::StartDevicePage()
{
    // The page is built among the fonts it would have met at the start, and is scaled
    // as the window was once it is whole, so it shows the sizes it would have had. It
    // keeps that font while its pages come in later slices.
    QStackedWidget* stack = ui->stackedWidgetMain;
    const QFont scaledStackFont = stack->font();
    if (fontFactor != 1.0)
        stack->setFont(unscaledStackFont);
    devicePage = new Dialog(stack, Dialog::Building::InSteps);
    // In the stack from the start, which keeps it hidden while it grows.
    stack->addWidget(devicePage);
    if (fontFactor != 1.0) {
        devicePage->setFont(unscaledStackFont);
        stack->setFont(scaledStackFont);
    }
}

void DialogMain::FinishDevicePage()
{
    HandLanguageTo(devicePage);
    if (fontFactor != 1.0)
        ScaleWidgetFonts(devicePage, fontFactor, FontScaleNames::TopWindow);
}

void DialogMain::BuildDevicePageWhenIdle()
{
    if (idleBuild || (devicePage && devicePage->IsBuilt()))
        return;
    // A zero timer runs only when no other event waits: user input goes first.
    idleBuild = new QTimer(this);
    idleBuild->setInterval(0);
    connect(idleBuild, &QTimer::timeout, this, &DialogMain::DevicePageSlice);
    // The first slice waits for the home page's first paint.
    homePage->installEventFilter(this);
}

bool DialogMain::eventFilter(QObject* watched, QEvent* event)
{
    if (minimisedForTray && watched == windowHandle()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        // Asked to minimise, yet used: no window manager honoured the request. The window
        // is back (changeEvent brings the driver back), and the input goes on to it.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    if (watched == homePage && event->type() == QEvent::Paint) {
        homePage->removeEventFilter(this);
        if (idleBuild && !(devicePage && devicePage->IsBuilt()))
            idleBuild->start();
    }
    return QDialog::eventFilter(watched, event);
}

void DialogMain::DevicePageSlice()
{
    // Each widget a slice makes has its polish queued for the next pass of the event loop.
    // That pass runs the next slice too, unless the slice is left empty: the polish of one
    // part and the build of the next would add up to a pass twice as long.
    if (std::exchange(polishPass, false))
        return;
    polishPass = !(devicePage && devicePage->IsBuilt());
    if (!devicePage) {
        StartDevicePage();
    } else if (!devicePage->IsBuilt()) {
        // While the start's search judges the macro folder the next step lists, the passes go by
        // a millisecond apart rather than one of them waiting for it.
        const bool waits = devicePage->NextStepWaits();
        idleBuild->setInterval(waits ? 1 : 0);
        if (waits)
            return;
        if (!devicePage->BuildStep()) {
            FinishDevicePage();
            // Until a device is opened the online check has nothing to watch: the home
            // page stays without a timer that wakes the program.
            if (g_onlineCheckTimer && g_onlineCheckTimer->isActive() && !DevicePageShown()) {
                g_onlineCheckTimer->stop();
                onlineCheckHeld = true;
            }
        }
    } else if (!devicePage->ReadyStep()) {
        idleBuild->stop();
    }
}

void DialogMain::ScaleFonts(double factor)
{
    fontFactor = factor;
    unscaledStackFont = ui->stackedWidgetMain->font();
    // Set, not inherited, when it stands in for the scaled font later.
    if (unscaledStackFont.pointSizeF() > 0)
        unscaledStackFont.setPointSizeF(unscaledStackFont.pointSizeF());
    ScaleWidgetFonts(this, factor, FontScaleNames::TopWindow);
}

void DialogMain::AnnounceLanguage()
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigAutoLan();
    hub->EmitSigLanguageSameA(g_languageIndex);
    hub->EmitSigLanguageSameB(g_languageIndex);
    hub->EmitSigAllLanguage(g_languageIndex);
}

void DialogMain::HandLanguageTo(QWidget* pages)
{
    // The pages built after the start missed the language the window announced. They
    // take it now, in the order of the announcement, and only they: announced again
    // through the hub, it would also put the default texts back into every dialog open
    // on the home page (a question, the pairing dialog's caption).
    const auto hand = [pages](const char* signature, auto... arguments) {
        // A part's slot may delete other parts (lists refilled): each is looked at when its turn comes.
        // The slot is looked up once per class: the pages hold over a thousand objects of a few dozen.
        QHash<const QMetaObject*, int> slotOfClass;
        QList<QPair<QPointer<QObject>, int>> parts;
        for (QObject* part : pages->findChildren<QObject*>()) {
            const QMetaObject* meta = part->metaObject();
            auto known = slotOfClass.constFind(meta);
            if (known == slotOfClass.constEnd())
                known = slotOfClass.insert(meta, meta->indexOfSlot(signature));
            if (*known >= 0)
                parts.append({part, *known});
        }
        for (const auto& [part, slot] : parts) {
            if (part)
                part->metaObject()->method(slot).invoke(part, Qt::DirectConnection, arguments...);
        }
    };
    hand("SlotAutoLan()");
    hand("SlotLanguageSameB(int)", Q_ARG(int, g_languageIndex));
    hand("SlotAllLanguage(int)", Q_ARG(int, g_languageIndex));
}

void DialogMain::MoveOldLanguageChoice()
{
    platform::RegistryStore& registry = platform::RegistryStore::instance();
    const int old = registry.value(OldLanguageKey(), QStringLiteral("LanguageIndex")).toInt();
    // A value that could not be saved where it moves stays where it was for the next start.
    if (old == 0
        || MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(old)))
        registry.remove(OldLanguageKey(), QStringLiteral("LanguageIndex"));
}

void DialogMain::SlotAllLanguage(int index)
{
    openMainText = LanguageText(g_langMouseHome, index, QStringLiteral("OpenMain"));
    exitText = LanguageText(g_langMouseHome, index, QStringLiteral("Exit"));
    // The cable notice that the home page's tile selection and the Space key show.
    g_wiredModeText = LanguageText(g_langMouseHome, index, QStringLiteral("WiredMode"));
    qtTexts.Follow(index);
}

bool DialogMain::DevicePageShown() const
{
    return ui->stackedWidgetMain->currentWidget() == devicePage;
}

void DialogMain::SlotChangeMainDialog(int index)
{
    g_userEditEnabled = true;
    if (index == 0) {
        // The device is closed: the back arrow, or the device gone from the bus.
        if (devicePage)
            devicePage->SendSavedMacros(true);
        PostMsg* hub = PostMsg::Instance();
        hub->EmitSigSecondPageChange();
        g_sessionActive = 0;
        hub->EmitSigMainPageChange();
        UsbServer_Exit();
        QThread::msleep(kHomeSwitchSleepMs);
        ui->stackedWidgetMain->setCurrentWidget(homePage);
        StartUsbChanged(HomeScanCallback, kUsbChangeQuietMs);
    } else if (index == 1) {
        ui->stackedWidgetMain->setCurrentWidget(ReadyDevicePage());
        if (onlineCheckHeld && g_onlineCheckTimer)
            g_onlineCheckTimer->start();
        onlineCheckHeld = false;
        StartUsbChanged(DeviceScanCallback, kUsbChangeQuietMs);
    }
}

void DialogMain::SlotChangeSize(int index)
{
    if (index == 0 || index == 1)
        UsbServer_SetPCDriverStatus(false);
    if (index == 0 || index == 2)
        HideToTray();
    else if (index == 1 || index == 3)
        ShutDown();
}

void DialogMain::HideToTray()
{
    // Without a tray the hidden window could not be reached again.
    if (!platform::TrayAvailable()) {
        minimisedForTray = true;
        showMinimized();
        // Without a window manager nothing takes the window off the screen: a click or a
        // key there tells that it is still in use (see eventFilter).
        if (QWindow* window = windowHandle())
            window->installEventFilter(this);
        return;
    }
    hide();
    CreateTrayActions();
    CreateTrayMenu();
    trayIcon->setContextMenu(trayMenu);
    if (!trayActivationConnected) {
        connect(trayIcon.get(), &QSystemTrayIcon::activated, this, &DialogMain::on_activatedSysTrayIcon);
        trayActivationConnected = true;
    }
    trayIcon->show();
}

void DialogMain::CreateTrayActions()
{
    mainAction = new QAction(openMainText, this);
    connect(mainAction, &QAction::triggered, this, &DialogMain::slotActionMain);
    exitAction = new QAction(exitText, this);
    connect(exitAction, &QAction::triggered, this, &DialogMain::slotActionExitApp);
}

void DialogMain::CreateTrayMenu()
{
    trayMenu = new QMenu(this);
    trayMenu->addAction(mainAction);
    trayMenu->addSeparator();
    trayMenu->addAction(exitAction);
}

void DialogMain::ShutDown()
{
    qCDebug(lcTrace) << "close";
    StopUsbChanged();
    WaitProcessingEvents(kShutDownWaitMs);
    UsbServer_Exit();
    close();
}

void DialogMain::on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        // Some trays open the context menu themselves; it is shown only once.
        if (trayMenu && !trayMenu->isVisible())
            trayMenu->exec(QCursor::pos());
        break;
    case QSystemTrayIcon::DoubleClick:
        show();
        trayIcon->hide();
        break;
    case QSystemTrayIcon::Trigger:
        show();
        if (DevicePageShown())
            UsbServer_SetPCDriverStatus(true);
        trayIcon->hide();
        break;
    default: break;
    }
}

void DialogMain::changeEvent(QEvent* event)
{
    // Back from the minimise that stands in for the tray: the mouse is driven again,
    // as when the tray icon brings the window back.
    if (event->type() == QEvent::WindowStateChange && minimisedForTray && !isMinimized()) {
        minimisedForTray = false;
        if (QWindow* window = windowHandle())
            window->removeEventFilter(this);
        if (DevicePageShown())
            UsbServer_SetPCDriverStatus(true);
    }
    QDialog::changeEvent(event);
}

void DialogMain::slotActionMain()
{
    on_activatedSysTrayIcon(QSystemTrayIcon::Trigger);
}

void DialogMain::EndDeviceSession()
{
    if (devicePage && DevicePageShown())
        devicePage->EndSession();
}

void DialogMain::slotActionExitApp()
{
    EndDeviceSession();
    QCoreApplication::exit(0);
}

void DialogMain::PlaceCentred(QWidget* dialog, int dx) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog->move(origin.x() + (width() - dialog->width()) / 2 - dx, origin.y() + (height() - dialog->height()) / 2);
}

void DialogMain::SlotMouseOffLine(int index)
{
    g_offlineNoticeKind = index;
    MouseOffLine notice;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    notice.move(origin.x() + (width() - notice.width()) / 2,
                origin.y() + (height() - notice.height()) / 2 - kNoticeRaise);
    g_offlinePending = true;
    g_sessionRestartRequest = true;
    notice.exec();
}

void DialogMain::keyPressEvent(QKeyEvent* event)
{
    if (g_macroRecording)
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F12: return;
    case Qt::Key_Return:
    case Qt::Key_Enter: PostMsg::Instance()->EmitSigEnterKey(); return;
    case Qt::Key_Space: SpaceKey(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void DialogMain::SpaceKey()
{
    if (DevicePageShown())
        OpenPairing(true);
    else
        SpaceOnHomePage();
}

void DialogMain::OpenPairing(bool fromClickedTile)
{
    Match pairing;
    g_pairFromClickedTile = fromClickedTile;
    pairing.InitPairDialog();
    PlaceCentred(&pairing);
    pairing.exec();
    ReopenSessionAfterPairing();
}

void DialogMain::SpaceOnHomePage()
{
    if (g_homeDevices.size() != 1 || g_homeDevices.first().Wired)
        return;
    const DeviceAllInfo device = g_homeDevices.first();
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(device.DriveIndex);
    const QString cidText = config->Value(QStringLiteral("Option"), QStringLiteral("CID"));
    const QString midText = config->Value(group, QStringLiteral("MID"));
    const int cid = cidText.toInt();
    const int mid = quint8(midText.toInt());

    const QString stored = platform::RegistryStore::instance().value(g_mouseDriveTestKey,
                                                                     QStringLiteral("MouseVer") + cidText + midText);
    if (stored.isEmpty()) {
        OpenPairing(false);
        return;
    }

    const bool mouseUpdate = SelectUpdateImage(MouseImageKind, stored, config->Value(group, QStringLiteral("MM")), cid,
                                               mid);
    UpDateRepair repair;
    PlaceCentred(&repair);
    const QString receiverImage = config->Value(group, ReceiverImageKey(device.DeviceType));
    const bool receiverUpdate = !receiverImage.isEmpty()
                                && SelectRepairImage(ReceiverImageKind, device.ReceiverVersion, receiverImage, cid,
                                                     mid);

    if (receiverUpdate == mouseUpdate) {
        OpenPairing(false);
    } else if (mouseUpdate) {
        UpDateWarning warning;
        warning.SetLabelText(g_wiredModeText);
        PlaceCentred(&warning, kWarningShiftLeft);
        warning.exec();
    } else {
        ContainReset question;
        question.SetLabelText(g_homeTextNewVer);
        PlaceCentred(&question, kWarningShiftLeft);
        question.exec();
        if (question.Accepted) {
            repair.BeginRepair(0);
            repair.exec();
        }
    }
}

void DialogMain::mousePressEvent(QMouseEvent* event)
{
    pressGlobalPos = event->globalPos();
    pressWindowPos = pos();
    dragOffset = pressGlobalPos - pressWindowPos;
}

void DialogMain::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && !isMaximized() && !dragOffset.isNull())
        move(event->globalPos() - dragOffset);
}

void DialogMain::mouseReleaseEvent(QMouseEvent*)
{
    dragOffset = QPoint();
}
