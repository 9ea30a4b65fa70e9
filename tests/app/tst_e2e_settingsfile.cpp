// Macro.ini as the user arranges it, through the program's window: a language chosen on the
// settings page is written to the file the user's own link leads to, by the bytes of its name
// whatever text they are, and the next start shows it; the same in a per-user folder the
// environment names by bytes that are no text.

#include "NativeNames.h"
#include "SavedEnvironment.h"
#include "tst_e2e_support.h"

#include "device/MacroIni.h"
#include "pages/settings/FormSetting.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace {

QString MacroIniPath()
{
    return platform::AppPaths::userPath(QStringLiteral("Macro.ini"));
}

} // namespace

class TstE2eSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void languageThroughTheUsersLinkToALatin1NameIsKept();
    void languageInTheFolderTheEnvironmentNamesIsKept_data();
    void languageInTheFolderTheEnvironmentNamesIsKept();

private:
    // The settings page's language list.
    QComboBox* Languages();

    ProgramRun run_;
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<OfflineNotices> others_;
    // The variables a test changes, as they were.
    kvtest::SavedEnvironment environment_;
};

void TstE2eSettingsFile::initTestCase()
{
    SetProgramIdentity();
}

void TstE2eSettingsFile::cleanup()
{
    run_.End();
    environment_.Restore();
    MacroIni::Instance()->ReloadForTesting();
    others_.reset();
    env_.reset();
    kvtest::ClearAnswers();
}

QComboBox* TstE2eSettingsFile::Languages()
{
    run_.Show("FormSetting");
    return Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
}

// Macro.ini is the user's link to a file of a Latin-1 name in their dotfile folder ("café.ini",
// é the one byte E9, no UTF-8): a language chosen on the settings page is written there, by the
// bytes of its name, and the next start shows it; nothing is told, and nothing else is written
// beside the file.
void TstE2eSettingsFile::languageThroughTheUsersLinkToALatin1NameIsKept()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QTemporaryDir dir;
    const kvtest::RemovedByBytes removed(QFile::encodeName(dir.path()));
    const QByteArray dotfiles = QFile::encodeName(dir.filePath(QStringLiteral("dotfiles")));
    const QByteArray target = dotfiles + '/' + kvtest::Latin1Cafe() + ".ini";
    QVERIFY(::mkdir(dotfiles.constData(), 0700) == 0 && kvtest::WriteNative(target, "[Language]\nLanguage=0\n"));
    QVERIFY(QDir().mkpath(platform::AppPaths::userRoot()));
    QVERIFY(::symlink(target.constData(), QFile::encodeName(MacroIniPath()).constData()) == 0);
    others_ = std::make_unique<OfflineNotices>(true);
    MacroIni::Instance()->ReloadForTesting();
    QVERIFY(PrepareDefaultBus(*env_) && run_.Start() && NoUpdateDialog(run_.Window()));
    QComboBox* languages = Languages();
    QCOMPARE(g_languageIndex, 0);
    const int shown = others_->Others();

    const int chosen = languages->count() - 1;
    QVERIFY(chosen > 0);
    languages->setCurrentIndex(chosen);
    emit languages->activated(chosen);
    const int language = g_languageIndex;
    QVERIFY(language != 0);
    QCOMPARE(kvtest::TakeNotices(), QStringList());
    QVERIFY(kvtest::ReadNative(target).contains("Language=" + QByteArray::number(language)));

    QVERIFY(run_.StartAgain());
    QCOMPARE(g_languageIndex, language);
    QCOMPARE(Languages()->currentIndex(), chosen);
    QCOMPARE(others_->Others(), shown);
    QVERIFY(QFileInfo(MacroIniPath()).isSymLink());
    QCOMPARE(kvtest::NativeEntriesUnder(dotfiles), QList<QByteArray>{'/' + kvtest::Latin1Cafe() + ".ini"});
}

void TstE2eSettingsFile::languageInTheFolderTheEnvironmentNamesIsKept_data()
{
    QTest::addColumn<QByteArray>("variable"); // the one that names the folder
    QTest::addColumn<QByteArray>("name");     // the folder's name, by its bytes
    QTest::addColumn<QByteArray>("beneath");  // where in it the per-user folder's base lies
    QTest::addColumn<QByteArray>("dataHome"); // XDG_DATA_HOME beside HOME; "" unset
    QTest::addColumn<bool>("told");           // the device library is given the per-user folder
    const QByteArray latin1 = kvtest::Latin1Cafe();
    const QByteArray utf8 = "caf\xc3\xa9";
    const QByteArray share = "/.local/share";
    QTest::newRow("XDG_DATA_HOME, Latin-1")
        << QByteArray("XDG_DATA_HOME") << latin1 << QByteArray() << QByteArray() << true;
    QTest::newRow("HOME, Latin-1") << QByteArray("HOME") << latin1 << share << QByteArray() << true;
    QTest::newRow("XDG_DATA_HOME, UTF-8")
        << QByteArray("XDG_DATA_HOME") << utf8 << QByteArray() << QByteArray() << false;
    QTest::newRow("HOME, UTF-8") << QByteArray("HOME") << utf8 << share << QByteArray() << false;
    // Relative, it counts for nothing; the device library's text of it names a folder beneath the
    // working folder.
    QTest::newRow("HOME, UTF-8, XDG_DATA_HOME relative")
        << QByteArray("HOME") << utf8 << share << QByteArray("rel") << true;
}

// XDG_DATA_HOME, or HOME for the default beneath it, names a folder by bytes that are no text (a
// Latin-1 "café" under a UTF-8 locale): the language of the user's Macro.ini there is taken at a
// start, another chosen on the settings page is written there and shown after a restart, nothing
// is told, and nothing is made beside the folder; the device library, which forms the folder from
// Qt's text of the environment, is given the folder. A UTF-8 name, as ever; the device library is
// given it also where XDG_DATA_HOME is relative, which counts for nothing.
void TstE2eSettingsFile::languageInTheFolderTheEnvironmentNamesIsKept()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, beneath);
    QFETCH(QByteArray, dataHome);
    QFETCH(bool, told);
    if (name == kvtest::Latin1Cafe() && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const kvtest::RemovedByBytes removed(base);
    const QByteArray named = base + '/' + name;
    QByteArray root = named;
    QVERIFY(::mkdir(root.constData(), 0700) == 0);
    for (const QByteArray& step : (beneath + "/KV390X").split('/').mid(1))
        QVERIFY(::mkdir((root += '/' + step).constData(), 0700) == 0);
    QVERIFY(kvtest::WriteNative(root + "/Macro.ini", "[Language]\nLanguage=1\n"));
    for (const char* each : {"HOME", "XDG_DATA_HOME", "HIDUSB_DATA"})
        environment_.Keep(each);
    if (variable == "HOME" && dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else if (variable == "HOME")
        qputenv("XDG_DATA_HOME", dataHome);
    qunsetenv("HIDUSB_DATA"); // the device library's folder is not chosen
    qputenv(variable, named);
    platform::AppPaths::setUserRootForTesting(QString());
    others_ = std::make_unique<OfflineNotices>(true);
    MacroIni::Instance()->ReloadForTesting();
    QVERIFY(PrepareDefaultBus(*env_) && run_.Start() && NoUpdateDialog(run_.Window()));
    QCOMPARE(g_languageIndex, 1);
    // The device library, which forms the folder from Qt's text of the environment, is given it.
    QCOMPARE(qgetenv("HIDUSB_DATA"),
             told ? QFile::encodeName(platform::AppPaths::userPath(QStringLiteral("SimBus"))) : QByteArray());
    QComboBox* languages = Languages();
    const int shown = others_->Others();

    const int chosen = languages->count() - 1 == 1 ? 0 : languages->count() - 1;
    languages->setCurrentIndex(chosen);
    emit languages->activated(chosen);
    const int language = g_languageIndex;
    QVERIFY(language != 1);
    QCOMPARE(kvtest::TakeNotices(), QStringList());
    QVERIFY(kvtest::ReadNative(root + "/Macro.ini").contains("Language=" + QByteArray::number(language)));

    QVERIFY(run_.StartAgain());
    QCOMPARE(g_languageIndex, language);
    QCOMPARE(Languages()->currentIndex(), chosen);
    QCOMPARE(others_->Others(), shown);
    for (const QByteArray& entry : kvtest::NativeEntriesUnder(base))
        QVERIFY2(entry.startsWith('/' + name + '/') || entry == '/' + name, entry.constData());
}

QTEST_MAIN(TstE2eSettingsFile)
#include "tst_e2e_settingsfile.moc"
