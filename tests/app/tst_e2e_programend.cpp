// The program ends while a macro's save waits for its send, on whichever page the device page
// shows: the save reaches the key that holds the macro before any page goes, and nothing is
// sent after a page has gone. The program on the default bus, a macro bound to a key through
// the button page, its file saved anew and the button page's wait begun; within the wait the
// window is destroyed, as at the program's end.
// A TERM ends the program at once even while the search of a large per-user folder runs: the
// search stops there and is not waited for to its end.

#include "MacroBlocks.h"
#include "MacroChooser.h"
#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/macro/MacroStore.h"
#include "platform/FolderRule.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace {

const QByteArray Alpha = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
// alpha as the user saved it: a pause of 800 ms and a press of B added.
const QByteArray AlphaSaved = Alpha + "800ms\n0x05 1 0\n";
constexpr int AlphaKey = 4;     // row 4, StartPause
constexpr int EndDelayMs = 300; // within the 1.5 s wait
// A large per-user folder: its search takes seconds, its end far less.
constexpr int SearchedFolders = 4;
constexpr int FilesPerFolder = 50000;

FlashDataMap Mouse()
{
    return hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
}

// Clicks the tool button `name` within `parent`, as a user does.
void Click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QToolButton*>(name);
    if (!button)
        qFatal("no %s", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The empty files f0 ... of a large folder: made or removed at once, by name.
bool EmptyFiles(const QString& folder, bool make)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool done = dir >= 0;
    for (int i = 0; done && i < FilesPerFolder; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        if (make) {
            const int file = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            done = file >= 0 && ::close(file) == 0;
        } else {
            ::unlinkat(dir, name.constData(), 0);
        }
    }
    if (dir >= 0)
        ::close(dir);
    return done;
}

// Whether the folder is closed to others: the search closes the user's open folders on its way.
bool Closed(const QString& folder)
{
    struct stat entry { };
    return ::stat(QFile::encodeName(folder).constData(), &entry) == 0 && (entry.st_mode & 077) == 0;
}

} // namespace

class TstE2eProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void waitingSaveIsSentBeforeThePagesGo_data();
    void waitingSaveIsSentBeforeThePagesGo();
    void endDoesNotWaitForTheSearchOfTheUserFolder();
};

void TstE2eProgramEnd::waitingSaveIsSentBeforeThePagesGo_data()
{
    QTest::addColumn<QString>("navigation");
    QTest::newRow("summary") << "PreButton";
    QTest::newRow("buttons") << "ButtonMain";
    QTest::newRow("sensor") << "SensorButton";
    QTest::newRow("macro") << "MacroButton";
    QTest::newRow("settings") << "FormSetting";
}

void TstE2eProgramEnd::waitingSaveIsSentBeforeThePagesGo()
{
    QFETCH(QString, navigation);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), Alpha), MacroStore::Result::Ok);
    // What happens once the page is shown, in order: each send to a key, each page that goes.
    QStringList events;
    auto start = std::make_unique<ProgramStart>();
    const auto end = qScopeGuard([this, &start] {
        disconnect(PostMsg::Instance(), nullptr, this, nullptr);
        start.reset();
    });
    DialogMain* window = StartAndClickTile(*start);
    QVERIFY(window && NoUpdateDialog(window));
    // The test ends the program itself, not the main loop it does not run.
    QObject::disconnect(window, &QDialog::finished, qApp, nullptr);
    Dialog* device = window->DevicePage();

    // alpha bound to row 4 through the chooser's macro list.
    Click(device, QStringLiteral("ButtonMain"));
    auto* buttons = device->findChild<Buttoninterface*>();
    Click(buttons, QStringLiteral("StartPause"));
    QToolButton* macroButton = MacroChooserButton(buttons, QStringLiteral("alpha"));
    QVERIFY(macroButton);
    QTest::mouseClick(macroButton, Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[AlphaKey]), MacroFileBlock("alpha", Alpha));

    PostMsg::Connect(&PostMsg::SigMacroDownLoadData, this, [&events](const QString& name, int key) {
        events << QStringLiteral("send %1 to key %2").arg(name).arg(key);
    });
    const QList<QWidget*> pages = device->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"))
                                      ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(pages.size(), 7);
    for (QWidget* page : pages) {
        const QString gone = QStringLiteral("%1 gone").arg(QLatin1String(page->metaObject()->className()));
        connect(page, &QObject::destroyed, this, [&events, gone] { events << gone; });
    }

    // The page shown, then alpha saved anew and its wait begun (the macro page's save); the
    // program ends within the wait.
    Click(device, navigation);
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), AlphaSaved), MacroStore::Result::Ok);
    QTimer::singleShot(EndDelayMs, this, [&start] { start.reset(); });
    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("alpha"), 0); // returns after the wait
    QVERIFY(!start);

    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[AlphaKey]), MacroFileBlock("alpha", AlphaSaved));
    QCOMPARE(events.value(0), QStringLiteral("send alpha to key %1").arg(AlphaKey));
    QCOMPARE(events.mid(1).filter(QStringLiteral("gone")).size(), 7);
    QCOMPARE(events.size(), 8);
}

// The program itself, in private folders, its per-user folder holding 200,000 files; a TERM as
// soon as its window has painted, which starts the search.
void TstE2eProgramEnd::endDoesNotWaitForTheSearchOfTheUserFolder()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QDir at(base.path());
    const QString root = at.filePath(QStringLiteral("data/KV390X"));
    QStringList searched;
    for (int i = 0; i < SearchedFolders; ++i)
        searched << root + QStringLiteral("/many/%1").arg(i);
    const auto removeFiles = qScopeGuard([&searched] {
        for (const QString& folder : searched)
            EmptyFiles(folder, false);
    });
    for (const QString& folder : searched)
        QVERIFY(QDir().mkpath(folder) && EmptyFiles(folder, true));
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const char* folder : {"home", "config", "run", "simbus"})
        QVERIFY(at.mkpath(QLatin1String(folder)));
    QVERIFY(QFile::setPermissions(at.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The search alone, as the program runs it once its window has painted.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(platform::FindRefusedEntries(QFile::encodeName(root), ::geteuid()).isEmpty());
    const qint64 searchMs = clock.elapsed();
    // Open folders of the user's that the search closes on its way, the first it meets and the
    // last: the first closed tells that the window has painted and the search runs.
    const QString first = root + QStringLiteral("/a/open");
    const QString last = root + QStringLiteral("/z/open");
    for (const QString& folder : {first, last})
        QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0770) == 0);

    QProcess program;
    program.setProcessEnvironment(PrivateProgramEnvironment(at));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(KV390X_EXE), QStringList());
    QVERIFY(program.waitForStarted(10000));
    const auto endProgram = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    });
    QVERIFY(QTest::qWaitFor([&first] { return Closed(first); }, 60000));
    QVERIFY(!Closed(last));

    clock.restart();
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(60000));
    const qint64 endMs = clock.elapsed();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(!Closed(last), "the search went on to its end");
    QVERIFY2(endMs < searchMs / 2,
             qPrintable(QStringLiteral("the end took %1 ms, the search alone %2 ms").arg(endMs).arg(searchMs)));
}

QTEST_MAIN(TstE2eProgramEnd)
#include "tst_e2e_programend.moc"
