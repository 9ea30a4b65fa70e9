// Start with the system through the program's window where the configuration folder, named by
// XDG_CONFIG_HOME or as .config beneath HOME, does not stand when the box is ticked. A name of
// bytes that are no text (a Latin-1 "café" under a UTF-8 locale) is the one the desktop reads:
// the folder is made there and the entry goes in it, nothing beside it under the name's lossy
// text; where it cannot be made, the box goes back and the notice says so. A UTF-8 name, as ever.

#include "AutoStartBox.h"
#include "NativeNames.h"
#include "SavedEnvironment.h"
#include "tst_e2e_support.h"

#include "device/MacroIni.h"
#include "platform/AutoStart.h"

#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

class TstE2eAutoStartNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void entryInTheConfigFolderTheEnvironmentNames_data();
    void entryInTheConfigFolderTheEnvironmentNames();

private:
    ProgramRun run_;
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<OfflineNotices> others_;
    kvtest::SavedEnvironment environment_; // as it was before a row changed it
};

// The program's name, as its start gives it: the entry is named after it.
void TstE2eAutoStartNames::initTestCase()
{
    SetProgramIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KV390X"));
}

void TstE2eAutoStartNames::cleanup()
{
    run_.End();
    MacroIni::Instance()->ReloadForTesting();
    others_.reset();
    env_.reset();
    kvtest::ClearAnswers();
    environment_.Restore();
}

void TstE2eAutoStartNames::entryInTheConfigFolderTheEnvironmentNames_data()
{
    QTest::addColumn<QByteArray>("variable"); // names the folder: XDG_CONFIG_HOME, or HOME for .config beneath it
    QTest::addColumn<QByteArray>("name");     // the folder's name, by its bytes
    QTest::addColumn<bool>("fileInItsPlace"); // a file of the user's stands where the folder would be
    for (const auto& [encoding, name] :
         {std::pair<const char*, QByteArray>{"Latin-1", kvtest::Latin1Cafe()}, {"UTF-8", "caf\xc3\xa9"}}) {
        QTest::addRow("XDG_CONFIG_HOME, %s", encoding) << QByteArray("XDG_CONFIG_HOME") << name << false;
        QTest::addRow("HOME without .config, %s", encoding) << QByteArray("HOME") << name << false;
        QTest::addRow("a file in XDG_CONFIG_HOME's place, %s", encoding)
            << QByteArray("XDG_CONFIG_HOME") << name << true;
    }
}

// Ticked, the folder is made (0700), the entry written in it and the box ticked, also after a
// restart; unticked, the entry goes; ticked again where the folder stands now, it comes back.
// Nothing is made beside the folder. Where a file stands in its place, no entry can be written:
// the box goes back, the notice says so, and nothing is made or changed.
void TstE2eAutoStartNames::entryInTheConfigFolderTheEnvironmentNames()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, name);
    QFETCH(bool, fileInItsPlace);
    if (name == kvtest::Latin1Cafe() && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const kvtest::RemovedByBytes removed(base);
    const QByteArray named = base + '/' + name;
    const QByteArray config = variable == "HOME" ? named + "/.config" : named;
    const QByteArray entry = config + "/autostart/KV390X.desktop";
    const QByteArray notes = "the user's notes\n";
    QVERIFY(variable != "HOME" || ::mkdir(named.constData(), 0700) == 0);
    QVERIFY(!fileInItsPlace || kvtest::WriteNative(config, notes));
    for (const char* each : {"HOME", "XDG_CONFIG_HOME"})
        environment_.Keep(each);
    if (variable == "HOME")
        qunsetenv("XDG_CONFIG_HOME");
    qputenv(variable, named);
    const QList<QByteArray> before = kvtest::NativeEntriesUnder(base);
    const auto nothingBeside = [&base, &name] {
        for (const QByteArray& made : kvtest::NativeEntriesUnder(base)) {
            if (made != '/' + name && !made.startsWith('/' + name + '/'))
                return false;
        }
        return true;
    };
    // The program's own autostart, in the folder the environment names.
    platform::AutoStart::setInstanceForTesting(nullptr);
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    others_ = std::make_unique<OfflineNotices>(true);
    MacroIni::Instance()->ReloadForTesting();
    QVERIFY(PrepareDefaultBus(*env_) && run_.Start() && NoUpdateDialog(run_.Window()));

    QCheckBox* box = ShowBox(run_);
    QVERIFY(!box->isChecked());
    QCOMPARE(Tick(box), fileInItsPlace ? SettingsText("AutoStartFailed") : QString());
    QCOMPARE(box->isChecked(), !fileInItsPlace);
    QVERIFY(nothingBeside());
    if (fileInItsPlace) {
        QCOMPARE(StoredChoice(), QString());
        QCOMPARE(kvtest::NativeEntriesUnder(base), before);
        QCOMPARE(kvtest::ReadNative(config), notes);
        return;
    }
    QCOMPARE(StoredChoice(), QStringLiteral("1"));
    QVERIFY(kvtest::ReadNative(entry).contains("Exec="));
    struct stat made { };
    QCOMPARE(::stat(config.constData(), &made), 0);
    QCOMPARE(made.st_mode & 07777, mode_t(0700));
    QVERIFY(run_.StartAgain());
    box = ShowBox(run_);
    QVERIFY(box->isChecked());
    QCOMPARE(Tick(box), QString());
    QVERIFY(!box->isChecked());
    QCOMPARE(::access(entry.constData(), F_OK), -1);
    QCOMPARE(Tick(box), QString());
    QVERIFY(box->isChecked());
    QVERIFY(kvtest::ReadNative(entry).contains("Exec="));
    QVERIFY(nothingBeside());
}

QTEST_MAIN(TstE2eAutoStartNames)
#include "tst_e2e_autostartnames.moc"
