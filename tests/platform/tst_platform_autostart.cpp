// Start with the system: the autostart entry's file, its exact bytes, its removal, and
// executable paths with characters that must be escaped.

#include "platform/AutoStart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a desktop-entry reader does: undo the string escape, then the quoting.
QString ReadExecPath(const QString& value)
{
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            unescaped += next == QLatin1Char('n')   ? QChar('\n')
                         : next == QLatin1Char('t') ? QChar('\t')
                         : next == QLatin1Char('r') ? QChar('\r')
                                                    : next;
        } else {
            unescaped += value.at(i);
        }
    }
    if (!unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return QStringLiteral("<not quoted>");
    const QString inner = unescaped.mid(1, unescaped.size() - 2);
    QString path;
    for (int i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            path += inner.at(++i);
        else if (inner.at(i) == QLatin1Char('%') && i + 1 < inner.size() && inner.at(i + 1) == QLatin1Char('%'))
            path += inner.at(i++);
        else
            path += inner.at(i);
    }
    return path;
}

} // namespace

class AutoStartTest : public QObject {
    Q_OBJECT
private slots:
    void entryIsWrittenAndRemoved();
    void escaping_data();
    void escaping();
};

void AutoStartTest::entryIsWrittenAndRemoved()
{
    QTemporaryDir dir;
    platform::XdgAutoStart autoStart(dir.filePath(QStringLiteral("autostart")));
    const QString path = dir.filePath(QStringLiteral("autostart/KV390X.desktop"));
    QCOMPARE(autoStart.EntryPath(QStringLiteral("KV390X")), path);
    QVERIFY(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Desktop Entry]\nType=Application\nName=KV390X\nExec=\"/opt/kv/KV390X\"\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n"));
    file.close();
    QVERIFY(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), false));
    QVERIFY(!QFile::exists(path));
    // Turning off what is not there is fine.
    QVERIFY(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), false));
}

void AutoStartTest::escaping_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("space") << "/opt/my kv/KV390X"
                           << "\"/opt/my kv/KV390X\"";
    QTest::newRow("quote") << "/opt/a\"b"
                           << "\"/opt/a\\\\\"b\"";
    QTest::newRow("backtick") << "/opt/a`b"
                              << "\"/opt/a\\\\`b\"";
    QTest::newRow("dollar") << "/opt/$HOME"
                            << "\"/opt/\\\\$HOME\"";
    QTest::newRow("backslash") << "/opt/a\\b"
                               << "\"/opt/a\\\\\\\\b\"";
    QTest::newRow("percent") << "/opt/100%/x"
                             << "\"/opt/100%%/x\"";
    QTest::newRow("line feed") << "/opt/a\nb"
                               << "\"/opt/a\\nb\"";
}

void AutoStartTest::escaping()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(platform::XdgAutoStart::ExecValue(path), exec);
    QCOMPARE(ReadExecPath(exec), path);
    QTemporaryDir dir;
    platform::XdgAutoStart autoStart(dir.path());
    QVERIFY(autoStart.setEnabled(QStringLiteral("KV390X"), path, true));
    QFile file(autoStart.EntryPath(QStringLiteral("KV390X")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')));
}

QTEST_MAIN(AutoStartTest)
#include "tst_platform_autostart.moc"
