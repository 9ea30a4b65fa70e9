// The staged program copied whole into folders whose names a style sheet would read as its own
// (an apostrophe, '&', '$', '"', '\', letters such as 'ü'), and into one of a plain UTF-8 name,
// then started there as a user starts it, in private folders on a simulated bus with the default
// devices: it prints no sheet it cannot parse and no picture it cannot load, and on an X server
// its window is drawn as from a plain folder (not as from a folder without pictures).

#include "SheetFolderNames.h"
#include "tst_e2e_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

namespace {

// Copies `from` into `to`, the files the links lead to rather than the links.
bool CopyFolder(const QString& from, const QString& to, bool withPictures)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!withPictures && entry.fileName() == QLatin1String("Picture"))
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.absoluteFilePath(), target, true)
                          : !QFile::copy(entry.absoluteFilePath(), target))
            return false;
    }
    return true;
}

bool Closed(const QString& folder)
{
    struct stat entry { };
    return ::stat(QFile::encodeName(folder).constData(), &entry) == 0 && (entry.st_mode & 077) == 0;
}

// The screen once it has stopped changing.
QImage SettledScreen()
{
    QImage last;
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(500);
        const QImage now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (now == last)
            return now;
        last = now;
    }
    return QImage();
}

struct Run {
    bool started = false;
    QString printed;
    QImage screen; // null unless on an X server
};

// Whether the program printed nothing of a sheet it could not read, or of a picture a sheet
// names that it could not load.
bool SheetsRead(const Run& run)
{
    return !run.printed.contains(QLatin1String("Could not parse stylesheet"))
           && !run.printed.contains(QLatin1String("Could not create pixmap"));
}

} // namespace

class TstE2eFolderNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetsParseAndPicturesDraw_data();
    void sheetsParseAndPicturesDraw();

private:
    // The staged program copied into `base`/`name` (without its pictures unless `withPictures`),
    // started there, its window painted and the device page built, then ended.
    Run Start(const QString& name, bool withPictures = true);

    QTemporaryDir base_;
    int runs_ = 0;
    bool onXServer_ = false;
    Run plain_;
};

void TstE2eFolderNames::initTestCase()
{
    QVERIFY(base_.isValid());
    onXServer_ = QGuiApplication::platformName() == QLatin1String("xcb");
    plain_ = Start(QStringLiteral("plain"));
    QVERIFY(plain_.started);
    QVERIFY2(SheetsRead(plain_), qPrintable(plain_.printed));
    if (onXServer_) {
        QVERIFY(!plain_.screen.isNull());
        const Run bare = Start(QStringLiteral("bare"), false);
        QVERIFY(bare.started);
        QVERIFY2(bare.screen != plain_.screen, "the plain folder's window shows its pictures");
    }
}

Run TstE2eFolderNames::Start(const QString& name, bool withPictures)
{
    Run run;
    const QDir at(base_.path() + QLatin1Char('/') + QString::number(++runs_));
    const QString folder = at.filePath(name);
    if (!CopyFolder(QFileInfo(QStringLiteral(KV390X_EXE)).absolutePath(), folder, withPictures))
        return run;
    for (const char* own : {"home", "config", "run", "simbus"})
        at.mkpath(QLatin1String(own));
    QFile::setPermissions(at.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!hidusb::SimBus::reset(QString(), at.filePath(QStringLiteral("simbus"))))
        return run;
    // An open folder of the user's: the program closes it once its window has painted.
    const QString root = at.filePath(QStringLiteral("data/KV390X"));
    const QString painted = root + QStringLiteral("/open");
    if (!QDir().mkpath(painted) || ::chmod(QFile::encodeName(painted).constData(), 0770) != 0
        || ::chmod(QFile::encodeName(root).constData(), 0700) != 0)
        return run;

    QProcess program;
    QProcessEnvironment environment = shelltest::PrivateProgramEnvironment(at);
    environment.remove(QStringLiteral("HIDUSB_ROSTER"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(folder + QStringLiteral("/KV390X"), QStringList());
    if (!program.waitForStarted(10000))
        return run;
    const auto endProgram = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    });
    if (!QTest::qWaitFor([&painted] { return Closed(painted); }, 60000))
        return run;
    // The device page is built while the home page idles, in slices.
    QTest::qWait(3000);
    if (onXServer_)
        run.screen = SettledScreen();
    ::kill(pid_t(program.processId()), SIGTERM);
    run.started = program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit;
    run.printed = QString::fromLocal8Bit(program.readAll());
    return run;
}

void TstE2eFolderNames::sheetsParseAndPicturesDraw_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : kvtest::SheetFolderNames())
        QTest::newRow(row) << name;
}

void TstE2eFolderNames::sheetsParseAndPicturesDraw()
{
    QFETCH(QString, name);
    const Run run = Start(name);
    QVERIFY(run.started);
    QVERIFY2(SheetsRead(run), qPrintable(run.printed));
    if (onXServer_)
        QVERIFY(run.screen == plain_.screen);
}

QTEST_MAIN(TstE2eFolderNames)
#include "tst_e2e_foldernames.moc"
