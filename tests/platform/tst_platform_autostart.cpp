// Start with the system: the autostart entry's file, its exact bytes, its removal,
// executable paths with characters that must be escaped, a way to the entry that
// another user may change, which refuses the write and the removal of what stands in the
// entry's place (where nothing stands, there is nothing to remove), and a file of the
// user's in a folder's place, where no entry can be written and none stands. A link of the
// user's own in the entry's place is removed or replaced wherever it leads.

#include "OtherUserLayouts.h"

#include "platform/AutoStart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvtest;

namespace {

const QByteArray UsersNotes = "the user's notes\n";
const QByteArray UsersEntry = "[Desktop Entry]\nType=Application\nName=KV390X\nExec=\"/opt/kv/KV390X\"\n";

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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

Q_DECLARE_METATYPE(platform::AutoStart::Result)

class AutoStartTest : public QObject {
    Q_OBJECT
private slots:
    void entryIsWrittenAndRemoved();
    void escaping_data();
    void escaping();
    void wayOthersMayChangeRefusesTheEntry_data();
    void wayOthersMayChangeRefusesTheEntry();
    void missingFoldersAreMadeClosed();
    void fileInAFoldersPlace_data();
    void fileInAFoldersPlace();
    void usersOwnLinkInTheEntrysPlace_data();
    void usersOwnLinkInTheEntrysPlace();
};

void AutoStartTest::entryIsWrittenAndRemoved()
{
    QTemporaryDir dir;
    platform::XdgAutoStart autoStart(dir.filePath(QStringLiteral("autostart")));
    const QString path = dir.filePath(QStringLiteral("autostart/KV390X.desktop"));
    QCOMPARE(autoStart.EntryPath(QStringLiteral("KV390X")), path);
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), true),
             platform::AutoStart::Result::Done);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Desktop Entry]\nType=Application\nName=KV390X\nExec=\"/opt/kv/KV390X\"\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n"));
    file.close();
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), false),
             platform::AutoStart::Result::Done);
    QVERIFY(!QFile::exists(path));
    // Turning off what is not there is fine.
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), false),
             platform::AutoStart::Result::Done);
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
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), path, true), platform::AutoStart::Result::Done);
    QFile file(autoStart.EntryPath(QStringLiteral("KV390X")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')));
}

void AutoStartTest::wayOthersMayChangeRefusesTheEntry_data()
{
    using Result = platform::AutoStart::Result;
    QTest::addColumn<AutostartLayout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<bool>("on");
    QTest::addColumn<Result>("result");
    AddRefusedAutostartLayouts([](const char* name, bool needsRoot, bool entryPlaced, AutostartLayout layout) {
        // Switched on, nothing stands in the entry's place but what the layout put there; switched
        // off, the user's entry stands there unless the layout put another entry in its place.
        QTest::addRow("%s, switched on", name) << layout << needsRoot << true << Result::Refused;
        QTest::addRow("%s, switched off", name) << AutostartLayout([layout](const AutostartPlaces& at) {
            return layout(at) && (QFileInfo(at.Entry()).isSymLink() || QDir().mkpath(at.Autostart()))
                   && (QFileInfo(at.Entry()).isSymLink() || Write(at.Entry(), UsersEntry));
        }) << needsRoot << false << Result::Refused;
        // Switched off with nothing in the entry's place, there is nothing to remove.
        QTest::addRow("%s, switched off, no entry of the user's", name)
            << layout << needsRoot << false << (entryPlaced ? Result::Refused : Result::Done);
    });
    QTest::newRow(
        "another user's link in the autostart folder's place, to an empty folder of the user's, "
        "switched off")
        << AutostartLayout([](const AutostartPlaces& at) {
               return MakeFolder(at.Config(), 0700) && MakeFolder(at.base.filePath(QStringLiteral("empty")), 0700)
                      && QFile::link(at.base.filePath(QStringLiteral("empty")), at.Autostart())
                      && GiveToOtherUser(at.Autostart());
           })
        << true << false << Result::Refused;
    QTest::newRow("the user's link in the autostart folder's place, to another user's empty folder, switched off")
        << AutostartLayout([](const AutostartPlaces& at) {
               const QString theirs = at.base.filePath(QStringLiteral("theirs"));
               return MakeFolder(at.Config(), 0700) && MakeFolder(theirs, 0755) && GiveToOtherUser(theirs)
                      && QFile::link(theirs, at.Autostart());
           })
        << true << false << Result::Done;
    QTest::newRow("another user's autostart folder holding their link in the entry's place, switched off")
        << AutostartLayout([](const AutostartPlaces& at) {
               return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0755)
                      && QFile::link(at.Notes(), at.Entry()) && GiveToOtherUser(at.Entry())
                      && GiveToOtherUser(at.Autostart());
           })
        << true << false << Result::Refused;
}

// Nothing is made, written or removed, the file the link leads to is untouched, and the
// caller learns that the way was refused. Switched off where nothing stands in the entry's
// place (looked for without a link of another user's followed), there is nothing to remove,
// and that is done.
void AutoStartTest::wayOthersMayChangeRefusesTheEntry()
{
    QFETCH(AutostartLayout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(bool, on);
    QFETCH(platform::AutoStart::Result, result);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(WriteNotes(at, UsersNotes));
    QVERIFY(layout(at));
    const QMap<QString, QString> before = FolderTree(dir.path());
    platform::XdgAutoStart autoStart(at.Autostart());
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), on), result);
    QCOMPARE(FolderTree(dir.path()), before);
}

// The folders on the way to the entry that are missing are made, closed to others; a folder
// above that others may write with the sticky bit keeps them to their own entries.
void AutoStartTest::missingFoldersAreMadeClosed()
{
    QTemporaryDir dir;
    QVERIFY(MakeFolder(dir.filePath(QStringLiteral("shared")), 01777));
    platform::XdgAutoStart autoStart(dir.filePath(QStringLiteral("shared/config/autostart")));
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), true),
             platform::AutoStart::Result::Done);
    for (const char* folder : {"shared/config", "shared/config/autostart"}) {
        struct stat made { };
        QCOMPARE(::lstat(QFile::encodeName(dir.filePath(QLatin1String(folder))).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0700));
    }
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("shared/config/autostart/KV390X.desktop"))).isFile());
    // Only the entry is there: no temporary is left beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("shared/config/autostart")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"KV390X.desktop"});
}

void AutoStartTest::fileInAFoldersPlace_data()
{
    QTest::addColumn<QString>("file"); // in the test's folder, where a folder on the way should be
    QTest::addColumn<bool>("others");  // the file is another user's
    QTest::addColumn<bool>("on");
    QTest::addColumn<platform::AutoStart::Result>("result");
    using Result = platform::AutoStart::Result;
    QTest::newRow("the autostart folder a file, switched off") << "config/autostart" << false << false << Result::Done;
    QTest::newRow("the autostart folder a file, switched on") << "config/autostart" << false << true << Result::Failed;
    QTest::newRow("the config folder a file, switched off") << "config" << false << false << Result::Done;
    QTest::newRow("the config folder a file, switched on") << "config" << false << true << Result::Failed;
    QTest::newRow("the autostart folder another user's file, switched off")
        << "config/autostart" << true << false << Result::Refused;
    QTest::newRow("the autostart folder another user's file, switched on")
        << "config/autostart" << true << true << Result::Refused;
}

// No entry can stand behind a file: removing it has nothing to do, writing it fails; the
// file is left as it is. Another user's file there refuses both.
void AutoStartTest::fileInAFoldersPlace()
{
    QFETCH(QString, file);
    QFETCH(bool, others);
    QFETCH(bool, on);
    QFETCH(platform::AutoStart::Result, result);
    if (others && ::geteuid() != 0)
        QSKIP("only the superuser can give a file to another user");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(file == QLatin1String("config") || MakeFolder(at.Config(), 0700));
    QVERIFY(Write(dir.filePath(file), UsersNotes));
    QVERIFY(!others || GiveToOtherUser(dir.filePath(file)));
    const QMap<QString, QString> before = FolderTree(dir.path());
    platform::XdgAutoStart autoStart(at.Autostart());
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), on), result);
    QCOMPARE(FolderTree(dir.path()), before);
}

void AutoStartTest::usersOwnLinkInTheEntrysPlace_data()
{
    QTest::addColumn<AutostartLayout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<bool>("on");
    AddUsersOwnLinkLayouts([](const char* name, bool needsRoot, AutostartLayout layout) {
        QTest::addRow("%s, switched off", name) << layout << needsRoot << false;
        QTest::addRow("%s, switched on", name) << layout << needsRoot << true;
    });
}

// The user's own link in the entry's place is theirs to remove or replace, wherever it leads:
// switched off, it goes; switched on, the entry takes its place. What it led to is untouched.
void AutoStartTest::usersOwnLinkInTheEntrysPlace()
{
    QFETCH(AutostartLayout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(bool, on);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(layout(at));
    QVERIFY(QFileInfo(at.Entry()).isSymLink());
    const QMap<QString, QString> before = FolderTreeBut(dir.path(), at.Entry());
    platform::XdgAutoStart autoStart(at.Autostart());
    QCOMPARE(autoStart.setEnabled(QStringLiteral("KV390X"), QStringLiteral("/opt/kv/KV390X"), on),
             platform::AutoStart::Result::Done);
    const QFileInfo entry(at.Entry());
    QCOMPARE(entry.isSymLink(), false);
    QCOMPARE(entry.isFile(), on);
    QCOMPARE(FolderTreeBut(dir.path(), at.Entry()), before);
}

QTEST_MAIN(AutoStartTest)
#include "tst_platform_autostart.moc"
