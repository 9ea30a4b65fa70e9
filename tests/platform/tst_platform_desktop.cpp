// Desktop hand-offs: the mouse-settings programs tried per desktop, and the web
// link, which opens http and https addresses only.

#include "LinkRecorder.h"

#include "platform/DesktopCommands.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QtTest>

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void candidates_data();
    void candidates();
    void webLink_data();
    void webLink();
    void webLinkTheDesktopCannotOpenFails();

private:
    LinkRecorder m_recorder;
};

void DesktopTest::initTestCase()
{
    // The schemes that must be refused are registered too, so a link wrongly let through is
    // counted here instead of reaching the real desktop.
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_recorder, "open");
}

void DesktopTest::cleanupTestCase()
{
    // Qt keeps a pointer to the recorder, so each scheme registered in initTestCase has to be
    // released here.
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void DesktopTest::candidates_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("GNOME") << "GNOME"
                           << "gnome-control-center" << QStringList{"mouse"};
    QTest::newRow("Ubuntu's list") << "ubuntu:GNOME"
                                   << "gnome-control-center" << QStringList{"mouse"};
    QTest::newRow("KDE") << "KDE"
                         << "systemsettings" << QStringList{"kcm_mouse"};
    QTest::newRow("XFCE") << "XFCE"
                          << "xfce4-mouse-settings" << QStringList{};
    QTest::newRow("Cinnamon") << "X-Cinnamon"
                              << "cinnamon-settings" << QStringList{"mouse"};
    QTest::newRow("LXQt") << "LXQt"
                          << "lxqt-config-input" << QStringList{};
    QTest::newRow("unknown") << "Other"
                             << "gnome-control-center" << QStringList{"mouse"};
}

void DesktopTest::candidates()
{
    QFETCH(QString, desktop);
    QFETCH(QString, first);
    QFETCH(QStringList, arguments);
    const QList<platform::SettingsProgram> list = platform::MouseSettingsCandidates(desktop);
    // A failed QCOMPARE returns at once, so first() below is not reached with an empty list.
    QCOMPARE(list.size(), 7); // every program once
    QCOMPARE(list.first().program, first);
    QCOMPARE(list.first().arguments, arguments);
}

void DesktopTest::webLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.example.com/kv" << true;
    QTest::newRow("http") << "http://www.example.com" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://www.example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
    // An accepted scheme is not enough: without a host the link is refused.
    QTest::newRow("no host") << "http://" << false;
    QTest::newRow("ftp") << "ftp://x" << false;
    QTest::newRow("bare name") << "www.example.com" << false;
}

void DesktopTest::webLink()
{
    QFETCH(QString, text);
    QFETCH(bool, opened);
    // One recorder serves all rows. Uncleared, it would still hold three links at the "file" row,
    // which expects none.
    m_recorder.opened.clear();
    QCOMPARE(platform::OpenWebLink(text), opened);
    QCOMPARE(m_recorder.opened.size(), opened ? 1 : 0);
}

void DesktopTest::webLinkTheDesktopCannotOpenFails()
{
    platform::RecordingDesktopCommands desktop;
    desktop.opens = false;
    platform::DesktopCommands::setInstanceForTesting(&desktop);
    const bool opened = platform::OpenWebLink(QStringLiteral("https://www.example.com/kv"));
    // Reset before the checks: a failing check returns early and would leave the instance pointing
    // at a destroyed local.
    platform::DesktopCommands::setInstanceForTesting(nullptr);
    QVERIFY(!opened);
    // The link was handed over once, so the false came from the desktop, not from a refusal of the
    // text.
    QCOMPARE(desktop.webLinks, QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/kv"))});
}

QTEST_MAIN(DesktopTest)
#include "tst_platform_desktop.moc"
