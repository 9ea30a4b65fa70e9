// Macro.ini as the user arranges it, through the program's window: a language chosen on the
// settings page is written to the file the user's own link leads to, by the bytes of its name
// whatever text they are, and the next start shows it.

#include "NativeNames.h"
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

private:
    // The settings page's language list.
    QComboBox* Languages();

    ProgramRun run_;
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<OfflineNotices> others_;
};

void TstE2eSettingsFile::initTestCase()
{
    SetProgramIdentity();
}

void TstE2eSettingsFile::cleanup()
{
    run_.End();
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

QTEST_MAIN(TstE2eSettingsFile)
#include "tst_e2e_settingsfile.moc"
