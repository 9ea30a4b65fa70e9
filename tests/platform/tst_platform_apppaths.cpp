// Where the per-user folder and the autostart entry go: XDG_DATA_HOME and XDG_CONFIG_HOME
// when they name an absolute folder, the default beneath home otherwise; a relative
// value is invalid and counts for nothing, wherever the program was started. The search of
// the whole per-user folder hands what it found to the one who asked, on the GUI thread, and
// to no one once the folder was claimed again or the asker is gone.

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

#include <unistd.h>

class TstPlatformAppPaths : public QObject {
    Q_OBJECT
private slots:
    void baseFoldersFromTheEnvironment_data();
    void baseFoldersFromTheEnvironment();
    void searchHandsOverItsFindings_data();
    void searchHandsOverItsFindings();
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

QTEST_GUILESS_MAIN(TstPlatformAppPaths)
#include "tst_platform_apppaths.moc"
