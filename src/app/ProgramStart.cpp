#include "app/ProgramStart.h"

#include "app/ApplicationTheme.h"
#include "app/DialogMain.h"
#include "app/SelfUpdate.h"
#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/SaveFailures.h"
#include "device/SaveTemporaries.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/EndRequests.h"
#include "platform/GivenEnvironment.h"
#include "platform/ScreenMetrics.h"
#include "platform/SingleInstanceLock.h"
#include "widgets/ExeIsRun.h"
#include "widgets/SaveFailureNotice.h"
#include "widgets/ScaleWidgetFonts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSessionManager>
#include <QStandardPaths>

#include <functional>
#include <utility>

namespace {
constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kKeepDays = 7;
} // namespace

void PrepareUserFolders()
{
    if (platform::AppPaths::claimUserRoot() != platform::UserRootRefusal::None) {
        qWarning("The per-user folder %s is refused (%s is the one to fix); nothing is read or written there",
                 qUtf8Printable(platform::AppPaths::userRoot()), qUtf8Printable(platform::AppPaths::refusedFolder()));
        SaveFailures::Note(SaveCause::UserFolder, false);
        return;
    }
    // Told at every start while they stand; the notice waits for the search of the whole folder.
    if (!platform::AppPaths::refusedEntries().isEmpty())
        SaveFailures::Note(SaveCause::UserFolder, false);
    for (const char* folder : {"Log", "Device_Info", "Exception", "usersetting", "usersetting/MainPage",
                               "usersetting/MacroPage", "usersetting/SensorPage"}) {
        const QString path = platform::AppPaths::userPath(QLatin1String(folder));
        if (!QDir(path).exists() && !platform::ReachedThroughLink(path))
            platform::AppPaths::makeFolder(path);
    }
    // Never through a link standing in its place, not even one that leads nowhere.
    QFile macroIni(platform::AppPaths::userPath(QStringLiteral("Macro.ini")));
    if (platform::AppPaths::mayUse(macroIni.fileName()) && !macroIni.exists() && platform::CreateUserFile(&macroIni))
        macroIni.close();
}

namespace {

// Logs each entry of the per-user folder that is not used.
void LogRefusedEntries()
{
    for (const platform::UserFolderEntry& entry : platform::AppPaths::refusedEntries()) {
        const QByteArray name = platform::ShownPath(QFile::encodeName(entry.entry)).toUtf8();
        const QByteArray fix = entry.fix.toUtf8();
        switch (entry.cause) {
        case platform::UserRootRefusal::OtherOwner:
            qWarning("%s is another user's, or leads to another user's entry; it is neither followed, read nor written",
                     name.constData());
            break;
        case platform::UserRootRefusal::SecondName:
        case platform::UserRootRefusal::WritableByOthers:
            qWarning("%s is, or leads to, %s, a file %s; it is neither followed, read nor written", name.constData(),
                     fix.constData(),
                     entry.cause == platform::UserRootRefusal::SecondName ? "with another name elsewhere"
                                                                          : "others may write");
            break;
        case platform::UserRootRefusal::OpenParent:
        case platform::UserRootRefusal::ForeignParent:
        case platform::UserRootRefusal::None:
            qWarning("%s leads through %s, which others may change; it is neither followed, read nor written",
                     name.constData(), fix.constData());
            break;
        }
    }
}

// Runs `step` once `window` has first painted, from the event loop.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> step)
        : QObject(window)
        , step_(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            // Queued: the window's paint and its flush come first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    step_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> step_;
};

// The device library keeps the simulated devices' memory in SimBus of the per-user folder, which
// it forms from Qt's text of the environment; the user may choose another folder (HIDUSB_DATA).
// Otherwise, where the program may not use that folder (the per-user folder refused, or SimBus
// in it), the library keeps the memory for the run only, reading and writing nothing there; and
// where that text names another folder than the program's (a folder named by bytes that are no
// text, or a relative XDG_DATA_HOME), the library is given the program's own. Either is set for
// the library alone: programs the program starts get neither (GivenEnvironment).
void TellDeviceLibraryItsFolder()
{
    if (!qEnvironmentVariableIsEmpty("HIDUSB_DATA"))
        return;
    const QString own = platform::AppPaths::userPath(QStringLiteral("SimBus"));
    if (!platform::AppPaths::mayUse(own)) {
        platform::SetOwnVariable("HIDUSB_USER_FOLDER_REFUSED", "1");
        return;
    }
    const QString formed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (QDir::cleanPath(formed + QStringLiteral("/KV390X")) != QDir::cleanPath(platform::AppPaths::userRoot()))
        platform::SetOwnVariable("HIDUSB_DATA", QFile::encodeName(own));
}

} // namespace

void DeleteOldFiles(const QString& folder)
{
    if (!platform::AppPaths::mayUse(folder) || platform::ReachedThroughLink(folder))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // Only the user's own files (mayUse): what the rule refuses (another user's entry, a file
        // with a second name or one others may write) is told, never removed.
        if (entry.isDir() || !platform::AppPaths::mayUse(entry.absoluteFilePath()))
            continue;
        const qint64 seconds = entry.lastModified().secsTo(now);
        if (seconds >= 0 && seconds / kSecondsPerDay > kKeepDays)
            QFile::remove(entry.absoluteFilePath());
    }
}

void PrepareDisplay()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    const QByteArray factor = platform::ScaleFactorForWidth(platform::DesktopWidthBeforeApplication());
    if (!factor.isEmpty())
        platform::SetOwnVariable("QT_SCALE_FACTOR", factor);
    // Frameless windows are moved by the program itself, which needs X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platform::SetOwnVariable("QT_QPA_PLATFORM", "xcb");
    LeaveGlIntegrationOut();
}

void LeaveGlIntegrationOut()
{
    // Every window is painted by the raster engine, so the windowing system's GL
    // integration (and the GL libraries it loads) would only cost start-up time and
    // memory. A choice the user made in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        platform::SetOwnVariable("QT_XCB_GL_INTEGRATION", "none");
}

void SetProgramIdentity()
{
    QCoreApplication::setApplicationName(g_appName);
    QCoreApplication::setApplicationVersion(
        ConfigIni::Instance()->Value(QStringLiteral("Option"), QStringLiteral("Ver")));
}

ProgramStart::ProgramStart() = default;
ProgramStart::~ProgramStart() = default;

ProgramStart::Outcome ProgramStart::Start()
{
    if (CheckForUpdate())
        return Outcome::UpdateInstalled;

    lock_ = std::make_unique<platform::SingleInstanceLock>(platform::DefaultSingleInstanceLockPath());
    if (lock_->acquire() == platform::SingleInstanceLock::Result::HeldByOther) {
        ExeIsRun notice;
        notice.exec();
        return Outcome::OtherInstance;
    }
    // Only now is no other instance writing the per-user files.
    if (platform::AppPaths::mayUse(platform::AppPaths::userRoot()))
        RemoveStaleUserTemporaries();

    // Before the window, whose home page starts the device library.
    TellDeviceLibraryItsFolder();
    window_ = std::make_unique<DialogMain>();
    notice_ = new SaveFailureNotice(window_.get()); // a child of the window
    // Only the top window's closing ends the program: while it hides in the tray,
    // a notice or wait dialog that closes is the last visible window, and Qt would
    // otherwise end the program with it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window_.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    // A logout, a shutdown or a `kill` ends the program as the tray's Exit does: what waits
    // for its send goes first. The session manager asks first whether anything needs
    // saving: it goes then, as the session manager may end the program at any time after.
    endRequests_ = std::make_unique<platform::EndRequests>();
    QObject::connect(endRequests_.get(), &platform::EndRequests::Requested, window_.get(),
                     &DialogMain::slotActionExitApp);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window_.get(), &DialogMain::EndDeviceSession);
    window_->ScaleFonts(ScreenFontFactor());
    window_->show();
    window_->BuildDevicePageWhenIdle();
    new AfterFirstPaint(window_.get(), [this] { SearchRefusedEntries(); });
    return Outcome::WindowShown;
}

void ProgramStart::SearchRefusedEntries()
{
    platform::AppPaths::searchRefusedEntries(
        notice_,
        [notice = notice_] {
            LogRefusedEntries();
            if (!platform::AppPaths::refusedEntries().isEmpty())
                SaveFailures::Note(SaveCause::UserFolder, false);
            notice->EntriesSearched();
        },
        MacroStore::Folder());
}

bool ProgramFolderReached(int argc, char* argv[])
{
    const QString folder = platform::AppPaths::unreachedAppDir();
    if (folder.isEmpty())
        return true;
    PrepareDisplay();
    platform::GiveQtTheRuntimeFolder();
    QApplication app(argc, argv);
    // Its texts and pictures lie in that folder too: a plain notice, in English.
    const QString text = QStringLiteral(
                             "%1 cannot reach its own files (its settings, pictures and texts) in the folder\n\n%2\n\n"
                             "whose name is not text in the system's encoding, and nothing is done. Rename the folder, "
                             "or move the program to another one, and start it again.")
                             .arg(g_appName, folder);
    qWarning("%s", qUtf8Printable(text));
    QMessageBox::critical(nullptr, g_appName, text);
    return false;
}

int RunProgram(int argc, char* argv[])
{
    if (!ProgramFolderReached(argc, argv))
        return 1;
    PrepareUserFolders();
    PrepareDisplay();
    platform::GiveQtTheRuntimeFolder();
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Log")));
    DeleteOldFiles(platform::AppPaths::userPath(QStringLiteral("Exception")));

    QApplication app(argc, argv);
    SetProgramIdentity();
    ApplyApplicationTheme();
    ProgramStart start;
    if (start.Start() != ProgramStart::Outcome::WindowShown)
        return 0;
    return app.exec();
}
