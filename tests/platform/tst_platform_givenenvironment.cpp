// What the program sets in its own environment stays its own: the environment it hands on is
// the one it was given, whether a variable was unset, empty or held a value then (by its bytes,
// text or not), both as an environment for a process and while a scope puts it back in the
// program's own; the program's values are back once the scope ends.

#include "platform/GivenEnvironment.h"

#include <QProcess>
#include <QtTest>

#include <optional>

using Given = std::optional<QByteArray>;
Q_DECLARE_METATYPE(Given)

class TstPlatformGivenEnvironment : public QObject {
    Q_OBJECT
private slots:
    void theGivenValueIsHandedOn_data();
    void theGivenValueIsHandedOn();
};

void TstPlatformGivenEnvironment::theGivenValueIsHandedOn_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Given>("given");
    QTest::newRow("unset") << QByteArray("KV_GIVEN_UNSET") << Given();
    QTest::newRow("empty") << QByteArray("KV_GIVEN_EMPTY") << Given(QByteArray(""));
    QTest::newRow("a value") << QByteArray("KV_GIVEN_VALUE") << Given(QByteArray("3"));
    // A Latin-1 "café" under a UTF-8 locale: a folder named so (XDG_RUNTIME_DIR).
    QTest::newRow("bytes that are no text") << QByteArray("KV_GIVEN_BYTES") << Given(QByteArray("/run/caf\xe9"));
}

void TstPlatformGivenEnvironment::theGivenValueIsHandedOn()
{
    QFETCH(QByteArray, name);
    QFETCH(Given, given);
    if (given)
        qputenv(name.constData(), *given);
    platform::SetOwnVariable(name.constData(), "first");
    platform::SetOwnVariable(name.constData(), "own"); // set twice: the given value is the one before both
    QCOMPARE(qgetenv(name.constData()), QByteArray("own"));
    qputenv("KV_GIVEN_OTHER", "the user's"); // changed by no call of the program's own: handed on as it is

    QCOMPARE(platform::GivenVariable(name.constData()), given.value_or(QByteArray()));

    const QProcessEnvironment handed = platform::GivenEnvironment();
    QCOMPARE(handed.contains(QString::fromLatin1(name)), bool(given));
    QCOMPARE(handed.value(QStringLiteral("KV_GIVEN_OTHER")), QStringLiteral("the user's"));
    // What a program started with it gets, by the bytes.
    QProcess started;
    started.setProcessEnvironment(handed);
    started.start(QStringLiteral("printenv"), {QString::fromLatin1(name)});
    QVERIFY(started.waitForFinished(10000));
    QCOMPARE(started.readAllStandardOutput(), given ? *given + '\n' : QByteArray());
    {
        const platform::GivenEnvironmentScope scope;
        QCOMPARE(qEnvironmentVariableIsSet(name.constData()), bool(given));
        QCOMPARE(qgetenv(name.constData()), given.value_or(QByteArray()));
        QCOMPARE(qgetenv("KV_GIVEN_OTHER"), QByteArray("the user's"));
    }
    QCOMPARE(qgetenv(name.constData()), QByteArray("own"));
    QCOMPARE(qgetenv("KV_GIVEN_OTHER"), QByteArray("the user's"));
}

QTEST_GUILESS_MAIN(TstPlatformGivenEnvironment)
#include "tst_platform_givenenvironment.moc"
