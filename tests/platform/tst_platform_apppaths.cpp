// Where the per-user folder and the autostart entry go: XDG_DATA_HOME and XDG_CONFIG_HOME
// when they name an absolute folder, the default beneath home otherwise; a relative
// value is invalid and counts for nothing, wherever the program was started. The search of
// the whole per-user folder hands what it found to the one who asked, on the GUI thread, and
// to no one once the folder was claimed again or the asker is gone; then, or once the program
// is about to end, it stops at its next entry.

#include "NativeNames.h"
#include "SavedEnvironment.h"

#include "platform/AppPaths.h"
#include "platform/AutoStart.h"
#include "platform/FolderRule.h"
#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class TstPlatformAppPaths : public QObject {
    Q_OBJECT
private slots:
    void baseFoldersFromTheEnvironment_data();
    void baseFoldersFromTheEnvironment();
    void answerFollowsTheEnvironment();
    void foldersNamedByBytesAreReachedByThem_data();
    void foldersNamedByBytesAreReachedByThem();
    void searchHandsOverItsFindings_data();
    void searchHandsOverItsFindings();
    void searchStopsOnceItsFindingsAreForNoOne_data();
    void searchStopsOnceItsFindingsAreForNoOne();
    void aTextReachesItsEntryOrSaysSo_data();
    void aTextReachesItsEntryOrSaysSo();
};

void TstPlatformAppPaths::baseFoldersFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<int>("location");  // QStandardPaths::StandardLocation
    QTest::addColumn<QString>("value"); // "<base>" stands for an absolute folder
    QTest::addColumn<QString>("expected");
    const int data = QStandardPaths::GenericDataLocation;
    const int config = QStandardPaths::GenericConfigLocation;
    QTest::newRow("data, absolute") << QByteArray("XDG_DATA_HOME") << data << "<base>/mine"
                                    << "<base>/mine";
    QTest::newRow("data, relative") << QByteArray("XDG_DATA_HOME") << data << "rel"
                                    << "<home>/.local/share";
    QTest::newRow("data, dot") << QByteArray("XDG_DATA_HOME") << data << "./share"
                               << "<home>/.local/share";
    QTest::newRow("config, absolute") << QByteArray("XDG_CONFIG_HOME") << config << "<base>/mine"
                                      << "<base>/mine";
    QTest::newRow("config, relative") << QByteArray("XDG_CONFIG_HOME") << config << "rel"
                                      << "<home>/.config";
}

void TstPlatformAppPaths::baseFoldersFromTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(int, location);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QByteArray home = qgetenv("HOME");
    const QByteArray old = qgetenv(variable);
    const QString working = QDir::currentPath();
    const auto expand = [&base](QString text) {
        return text.replace(QStringLiteral("<base>"), base.path())
            .replace(QStringLiteral("<home>"), base.filePath("home"));
    };
    qputenv("HOME", QFile::encodeName(base.filePath(QStringLiteral("home"))));
    qputenv(variable, QFile::encodeName(expand(value)));
    QVERIFY(QDir::setCurrent(base.path()));
    const QString found = platform::WritableLocation(QStandardPaths::StandardLocation(location));
    const QString root = platform::AppPaths::userRoot();
    qputenv("HOME", home);
    qputenv(variable, old);
    QDir::setCurrent(working);

    QCOMPARE(found, expand(expected));
    if (location == QStandardPaths::GenericDataLocation)
        QCOMPARE(root, expand(expected) + QStringLiteral("/KV390X"));
}

// The path asked again and again follows every change of the environment it comes from, on every
// thread: the variable, HOME for the default beneath it, and Qt's test mode; a folder of a Latin-1
// name, left and named again, is reached by the same held folder.
void TstPlatformAppPaths::answerFollowsTheEnvironment()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QByteArray folder = QFile::encodeName(base.path());
    const kvtest::RemovedByBytes removed(folder);
    const QByteArray latin1 = folder + '/' + kvtest::Latin1Cafe();
    QCOMPARE(::mkdir(latin1.constData(), 0700), 0);
    kvtest::SavedEnvironment environment;
    for (const char* each : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.Keep(each);
    const auto testMode = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
    const auto data = [] { return platform::WritableLocation(QStandardPaths::GenericDataLocation); };
    const auto config = [] { return platform::WritableLocation(QStandardPaths::GenericConfigLocation); };
    const QString a = base.filePath(QStringLiteral("a"));
    const QString b = base.filePath(QStringLiteral("b"));

    qputenv("XDG_DATA_HOME", QFile::encodeName(a));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(b));
    QCOMPARE(data(), a);
    QCOMPARE(config(), b);
    qputenv("XDG_DATA_HOME", QFile::encodeName(b));
    QCOMPARE(data(), b);
    QCOMPARE(platform::AppPaths::userRoot(), b + QStringLiteral("/KV390X"));
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(a));
    QCOMPARE(data(), a + QStringLiteral("/.local/share"));
    qputenv("HOME", QFile::encodeName(b));
    QCOMPARE(data(), b + QStringLiteral("/.local/share"));
    QCOMPARE(config(), b);
    qputenv("XDG_CONFIG_HOME", "relative");
    QCOMPARE(config(), b + QStringLiteral("/.config"));
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(data(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QVERIFY(data() != b + QStringLiteral("/.local/share"));
    QStandardPaths::setTestModeEnabled(false);
    QCOMPARE(data(), b + QStringLiteral("/.local/share"));

    qputenv("XDG_DATA_HOME", latin1);
    const QString held = data();
    QVERIFY(held != QFile::decodeName(latin1) || QFile::encodeName(QFile::decodeName(latin1)) == latin1);
    QCOMPARE(platform::ShownPath(QFile::encodeName(held)), QFile::decodeName(latin1));
    qputenv("XDG_DATA_HOME", QFile::encodeName(a));
    QCOMPARE(data(), a);
    qputenv("XDG_DATA_HOME", latin1);
    QCOMPARE(data(), held);
    // Another thread asks as this one does, and follows as well.
    QString there;
    QThread* other = QThread::create([&] {
        there = data();
        qputenv("XDG_DATA_HOME", QFile::encodeName(b));
        there += QLatin1Char('|') + data();
    });
    other->start();
    QVERIFY(other->wait(10000));
    delete other;
    QCOMPARE(there, held + QLatin1Char('|') + b);
    QCOMPARE(data(), b);
}

void TstPlatformAppPaths::foldersNamedByBytesAreReachedByThem_data()
{
    QTest::addColumn<QByteArray>("variable"); // the one that names the folder
    QTest::addColumn<int>("location");        // QStandardPaths::StandardLocation
    QTest::addColumn<QByteArray>("name");     // the folder's name, by its bytes
    QTest::addColumn<QByteArray>("beneath");  // where in it the location lies
    QTest::addColumn<bool>(
        "stands"); // the folder stands before the start (HOME always does, and this is what lies beneath)
    const int data = QStandardPaths::GenericDataLocation;
    const int config = QStandardPaths::GenericConfigLocation;
    const int runtime = QStandardPaths::RuntimeLocation;
    const QList<std::pair<const char*, QByteArray>> names{{"Latin-1", kvtest::Latin1Cafe()},
                                                          {"UTF-8", QByteArray("caf\xc3\xa9")}};
    for (const auto& [encoding, name] : names) {
        const auto row = [encoding = encoding](const char* what) -> QTestData& {
            return QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(what), QLatin1String(encoding))));
        };
        row("XDG_DATA_HOME") << QByteArray("XDG_DATA_HOME") << data << name << QByteArray() << true;
        row("XDG_DATA_HOME made at the start") << QByteArray("XDG_DATA_HOME") << data << name << QByteArray() << false;
        row("XDG_CONFIG_HOME") << QByteArray("XDG_CONFIG_HOME") << config << name << QByteArray() << true;
        row("XDG_CONFIG_HOME made for the entry")
            << QByteArray("XDG_CONFIG_HOME") << config << name << QByteArray() << false;
        row("XDG_RUNTIME_DIR") << QByteArray("XDG_RUNTIME_DIR") << runtime << name << QByteArray() << true;
        row("XDG_RUNTIME_DIR made for the lock")
            << QByteArray("XDG_RUNTIME_DIR") << runtime << name << QByteArray() << false;
        row("data beneath HOME") << QByteArray("HOME") << data << name << QByteArray("/.local/share") << true;
        row("config beneath HOME") << QByteArray("HOME") << config << name << QByteArray("/.config") << true;
        row("config beneath HOME made for the entry")
            << QByteArray("HOME") << config << name << QByteArray("/.config") << false;
    }
}

// A folder the environment names by bytes that are no text (a Latin-1 "café" under a UTF-8
// locale) is the one every file of the program's goes to, by the text the program forms for it:
// a file written there lies in that very folder (the autostart entry, the single-instance lock,
// and the per-user folder the start makes, with the folder named where that is missing, too; the
// configuration folder made where it is missing as the entry goes in, the runtime folder as the
// lock's path is formed, 0700), nothing is made beside it under the name's lossy text, and a
// notice names it by that text. A UTF-8 name gives its own text, as ever.
void TstPlatformAppPaths::foldersNamedByBytesAreReachedByThem()
{
    QFETCH(QByteArray, variable);
    QFETCH(int, location);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, beneath);
    QFETCH(bool, stands);
    if (name == kvtest::Latin1Cafe() && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QByteArray folder = QFile::encodeName(base.path());
    const kvtest::RemovedByBytes removed(folder);
    const QByteArray named = folder + '/' + name;
    const QByteArray native = named + beneath;
    QByteArray made = named;
    QVERIFY(!(stands || variable == "HOME") || ::mkdir(made.constData(), 0700) == 0);
    for (const QByteArray& step : beneath.split('/').mid(1))
        QVERIFY(!stands || ::mkdir((made += '/' + step).constData(), 0700) == 0);
    kvtest::SavedEnvironment environment;
    for (const char* each : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        environment.Keep(each);
    if (variable == "HOME") {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    qputenv(variable, named);

    if (location == QStandardPaths::GenericDataLocation) {
        // The start judges and makes the per-user folder, the folder named too where it is missing.
        platform::AppPaths::setUserRootForTesting(QString());
        QCOMPARE(platform::AppPaths::claimUserRoot(), platform::UserRootRefusal::None);
        QVERIFY(QFileInfo(platform::AppPaths::userPath(QStringLiteral("Macro.ini"))).absoluteDir().exists());
        struct stat root { };
        QCOMPARE(::stat((native + "/KV390X").constData(), &root), 0);
        QVERIFY(S_ISDIR(root.st_mode));
        // The user deletes the per-user folder during the run: the next folder the program makes
        // for a file stands again in the folder named, nowhere else.
        {
            const kvtest::RemovedByBytes emptied(native + "/KV390X");
        }
        QCOMPARE(::rmdir((native + "/KV390X").constData()), 0);
        QVERIFY(platform::AppPaths::makeFolder(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"))));
        QCOMPARE(::stat((native + "/KV390X/usersetting/MacroPage").constData(), &root), 0);
        QVERIFY(S_ISDIR(root.st_mode));
        platform::AppPaths::setUserRootForTesting(QString());
    }
    if (location == QStandardPaths::GenericConfigLocation) {
        // The program's own entry, in the folder the environment names as the box is ticked.
        QCOMPARE(platform::AutoStart::instance().setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"),
                                                            true),
                 platform::AutoStart::Result::Done);
        QVERIFY(kvtest::ReadNative(native + "/autostart/KV390X.desktop").contains("Exec=\"/opt/kv/KV390X\""));
    }
    const QString found = platform::WritableLocation(QStandardPaths::StandardLocation(location));
    QFile probe(found + QStringLiteral("/probe"));
    QVERIFY2(probe.open(QIODevice::WriteOnly) && probe.write("written") == 7, qPrintable(found));
    probe.close();
    QCOMPARE(kvtest::ReadNative(native + "/probe"), QByteArray("written"));
    if (location == QStandardPaths::RuntimeLocation) {
        platform::SingleInstanceLock lock(platform::DefaultSingleInstanceLockPath());
        QCOMPARE(lock.acquire(), platform::SingleInstanceLock::Result::Acquired);
        QCOMPARE(::access((native + "/KV390X.lock").constData(), F_OK), 0);
    }
    if (!stands) {
        struct stat folder { };
        QCOMPARE(::stat(native.constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 07777, mode_t(0700));
    }
    for (const QByteArray& entry : kvtest::NativeEntriesUnder(folder))
        QVERIFY2(entry.startsWith('/' + name), entry.constData());
    QCOMPARE(platform::ShownPath(QFile::encodeName(found + QStringLiteral("/probe"))),
             QFile::decodeName(native + "/probe"));
    if (name == QByteArray("caf\xc3\xa9"))
        QCOMPARE(found, QFile::decodeName(native));
}

void TstPlatformAppPaths::searchHandsOverItsFindings_data()
{
    QTest::addColumn<QString>("meanwhile"); // what happens before the GUI thread takes the findings
    QTest::addColumn<bool>("delivered");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("the folder claimed again") << "claim" << false;
    QTest::newRow("the asker gone") << "gone" << false;
}

void TstPlatformAppPaths::searchHandsOverItsFindings()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, delivered);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // A file with a second name, two levels down: only the search of the whole folder finds it.
    const QString root = base.filePath(QStringLiteral("KV390X"));
    const QString deep = root + QStringLiteral("/usersetting/MacroPage");
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile macro(deep + QStringLiteral("/a.ini"));
    QVERIFY(macro.open(QIODevice::WriteOnly));
    macro.close();
    const QString second = deep + QStringLiteral("/b.ini");
    QCOMPARE(::link(QFile::encodeName(macro.fileName()).constData(), QFile::encodeName(second).constData()), 0);
    platform::AppPaths::setUserRootForTesting(root);
    QCOMPARE(platform::AppPaths::claimUserRoot(), platform::UserRootRefusal::None);
    QVERIFY(platform::AppPaths::refusedEntries().isEmpty()); // the start looks at the top only

    auto asker = std::make_unique<QObject>();
    int calls = 0;
    platform::AppPaths::searchRefusedEntries(asker.get(), [&calls] { ++calls; });
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    if (meanwhile == QLatin1String("claim"))
        platform::AppPaths::setUserRootForTesting(root);
    else if (meanwhile == QLatin1String("gone"))
        asker.reset();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(calls, delivered ? 1 : 0);
    QCOMPARE(platform::AppPaths::refusedEntriesSearched(), delivered);
    QStringList named;
    for (const platform::UserFolderEntry& entry : platform::AppPaths::refusedEntries())
        named << entry.entry;
    const QStringList expected = delivered ? QStringList{macro.fileName(), second} : QStringList();
    QCOMPARE(named, expected);
    platform::AppPaths::setUserRootForTesting(QString());
}

void TstPlatformAppPaths::searchStopsOnceItsFindingsAreForNoOne_data()
{
    QTest::addColumn<QString>("end"); // what happens while the search is held at its first link
    QTest::newRow("the program ends") << "quit";
    QTest::newRow("the folder claimed again") << "claim";
    QTest::newRow("the asker gone") << "gone";
}

void TstPlatformAppPaths::searchStopsOnceItsFindingsAreForNoOne()
{
    QFETCH(QString, end);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // A file with a second name, which the search meets first, then links of the user's to a
    // file of the user's, which it judges one by one.
    const QString root = base.filePath(QStringLiteral("KV390X"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/a")) && QDir().mkpath(root + QStringLiteral("/links")));
    QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile macro(root + QStringLiteral("/a/a.ini"));
    QVERIFY(macro.open(QIODevice::WriteOnly));
    macro.close();
    QCOMPARE(::link(QFile::encodeName(macro.fileName()).constData(),
                    QFile::encodeName(root + QStringLiteral("/a/b.ini")).constData()),
             0);
    QFile target(root + QStringLiteral("/Macro.ini"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    constexpr int Links = 50;
    for (int i = 0; i < Links; ++i)
        QVERIFY(QFile::link(target.fileName(), root + QStringLiteral("/links/%1").arg(i, 2, 10, QLatin1Char('0'))));
    platform::AppPaths::setUserRootForTesting(root);
    QCOMPARE(platform::AppPaths::claimUserRoot(), platform::UserRootRefusal::None);

    // The walk of the first link holds the search until the test lets it go on.
    std::atomic<int> linksJudged{0};
    QSemaphore held;
    QSemaphore resumed;
    platform::SetAfterWalkForTesting([&linksJudged, &held, &resumed](const QByteArray& path) {
        if (path.contains("/links/") && linksJudged++ == 0) {
            held.release();
            resumed.acquire();
        }
    });
    const auto done = qScopeGuard([&resumed] {
        resumed.release();
        QThreadPool::globalInstance()->waitForDone();
        platform::SetAfterWalkForTesting({});
        platform::AppPaths::setUserRootForTesting(QString());
    });
    auto asker = std::make_unique<QObject>();
    int calls = 0;
    platform::AppPaths::searchRefusedEntries(asker.get(), [&calls] { ++calls; });
    QVERIFY(held.tryAcquire(1, 10000));
    if (end == QLatin1String("quit")) {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCOMPARE(QCoreApplication::exec(), 0);
    } else if (end == QLatin1String("claim")) {
        QCOMPARE(platform::AppPaths::claimUserRoot(), platform::UserRootRefusal::None);
    } else {
        asker.reset();
    }
    resumed.release();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::sendPostedEvents();

    QCOMPARE(linksJudged.load(), 1); // not one entry more
    QCOMPARE(calls, 0);
    QVERIFY(!platform::AppPaths::refusedEntriesSearched());
    QVERIFY(platform::AppPaths::refusedEntries().isEmpty());
}

void TstPlatformAppPaths::aTextReachesItsEntryOrSaysSo_data()
{
    QTest::addColumn<QList<QByteArray>>("entries"); // files made, by the bytes of their names
    QTest::addColumn<QByteArray>("named");          // the path whose text is asked about, read as UTF-8
    QTest::addColumn<bool>("reaches");
    const QByteArray latin1 = kvtest::Latin1Cafe();
    const QByteArray replaced = "caf\xef\xbf\xbd"; // the text "caf\uFFFD" gives these bytes back
    QTest::newRow("an ASCII name") << QList<QByteArray>{"notes.txt"} << QByteArray("notes.txt") << true;
    QTest::newRow("a name in UTF-8") << QList<QByteArray>{"caf\xc3\xa9.txt"} << QByteArray("caf\xc3\xa9.txt") << true;
    QTest::newRow("a Latin-1 name") << QList<QByteArray>{latin1 + ".txt"} << latin1 + ".txt" << false;
    QTest::newRow("a file in a folder of a Latin-1 name")
        << QList<QByteArray>{latin1 + "/notes.txt"} << latin1 + "/notes.txt" << false;
    QTest::newRow("a Latin-1 name beside the name of the text's bytes")
        << QList<QByteArray>{latin1 + ".txt", replaced + ".txt"} << latin1 + ".txt" << false;
    QTest::newRow("the name of the text's bytes beside a Latin-1 name")
        << QList<QByteArray>{latin1 + ".txt", replaced + ".txt"} << replaced + ".txt" << false;
    QTest::newRow("the name of the text's bytes alone")
        << QList<QByteArray>{replaced + ".txt"} << replaced + ".txt" << true;
    QTest::newRow("the text of a Latin-1 name where nothing stands") << QList<QByteArray>{} << latin1 + ".txt" << true;
    QTest::newRow("the text of a Latin-1 name beside another Latin-1 name")
        << QList<QByteArray>{"ol\xe9.txt"} << latin1 + ".txt" << true;
}

// Whether a path's text reaches the entry it stands for: not where a name on the way holds the
// replacement character and its folder holds an entry of other bytes that reads as that name.
void TstPlatformAppPaths::aTextReachesItsEntryOrSaysSo()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, named);
    QFETCH(bool, reaches);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const kvtest::RemovedByBytes removed(folder);
    for (const QByteArray& entry : entries) {
        if (entry.contains('/'))
            QCOMPARE(::mkdir((folder + '/' + entry.left(entry.indexOf('/'))).constData(), 0700), 0);
        QVERIFY(kvtest::WriteNative(folder + '/' + entry, "the user's"));
    }
    QCOMPARE(platform::TextReachesItsEntry(QFile::decodeName(folder + '/' + named)), reaches);
}

QTEST_GUILESS_MAIN(TstPlatformAppPaths)
#include "tst_platform_apppaths.moc"
