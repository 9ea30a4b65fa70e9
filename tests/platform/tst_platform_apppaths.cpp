// Where the per-user folder and the autostart entry go: XDG_DATA_HOME and XDG_CONFIG_HOME
// when they name an absolute folder, the default beneath home otherwise; a relative
// value is invalid and counts for nothing, wherever the program was started.

#include "platform/AppPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TstPlatformAppPaths : public QObject {
    Q_OBJECT
private slots:
    void baseFoldersFromTheEnvironment_data();
    void baseFoldersFromTheEnvironment();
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

QTEST_GUILESS_MAIN(TstPlatformAppPaths)
#include "tst_platform_apppaths.moc"
