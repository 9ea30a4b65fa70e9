// A change that cannot be saved to the user's files (a full disk: every write is cut
// short) is told in the program's notice, once for a run of failing saves of one file,
// and again only after a save of it has worked; the earlier file stays as it was. The
// firmware record (registry.ini), the settings (Macro.ini) and a macro file rebuilt from
// the mouse. A failed flash's record is told apart from the mouse version, and a failure
// that came before the notice stood is told once it stands.

#include "DialogAnswers.h"
#include "FailingWrites.h"
#include "MacroBlocks.h"
#include "NoticeFit.h"
#include "SimBus.h"
#include "TestEnvironment.h"
#include "UnreadableFile.h"

#include "device/GlobalState.h"
#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "device/UpdateRecords.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include "widgets/SaveFailureNotice.h"
#include "widgets/UpDateWarning.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThreadPool>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvtest;

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One save of the kind under test, with the `n`th value.
using Save = std::function<void(int n)>;
// Whether the saved value `n` is what the program holds now.
using Holds = std::function<bool(int n)>;

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Holds)

class TstWidgetsSaveFailures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unsavedChangeIsToldOnce_data();
    void unsavedChangeIsToldOnce();
    void failedFlashRecordIsToldAfterAnUnsavedVersion();
    void failureBeforeTheNoticeIsToldWhenItStands();
    void fileThatCouldNotBeReadIsToldByName_data();
    void fileThatCouldNotBeReadIsToldByName();
    void fileThatCouldNotBeReadFitsTheNotice_data();
    void fileThatCouldNotBeReadFitsTheNotice();
    void refusedMacroFileIsToldAsWhatItIs_data();
    void refusedMacroFileIsToldAsWhatItIs();

private:
    // The mouse's key 7 holds the macro "Mouse", repeated n times, and answers: the macro page
    // takes it in, rebuilding the macro's file from the mouse's data.
    void SaveFromMouse(int n);

    TestEnvironment m_env{TestEnvironment::ForHome()};
    std::unique_ptr<QWidget> m_window;
    SaveFailureNotice* m_notice = nullptr; // the window's
    std::unique_ptr<platform::IniRegistryStore> m_registry;
    std::unique_ptr<Macro> m_macroPage;
    QByteArray m_mousePath;
};

void TstWidgetsSaveFailures::init()
{
    SaveFailures::ResetForTesting();
    ClearAnswers();
    m_window = std::make_unique<QWidget>();
    m_notice = new SaveFailureNotice(m_window.get());
    // The real file store, in the test's own per-user folder.
    m_registry = std::make_unique<platform::IniRegistryStore>(m_env.UserDir() + QStringLiteral("/registry.ini"));
    platform::RegistryStore::setInstanceForTesting(m_registry.get());
    MacroIni::Instance()->ReloadForTesting();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
}

void TstWidgetsSaveFailures::cleanup()
{
    m_macroPage.reset();
    m_window.reset();
    platform::RegistryStore::setInstanceForTesting(&m_env.registry);
    m_registry.reset();
    ClearAnswers();
}

void TstWidgetsSaveFailures::unsavedChangeIsToldOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Save>("save");
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<bool>("heldForTheRun"); // a value not saved still holds until the program ends
    QTest::newRow("firmware record") << QStringLiteral("registry.ini") << QStringLiteral("SaveFailRecord")
                                     << Save([](int n) { WriteUpdateFailInfo(210, 4, 10, n); }) << Holds([](int n) {
                                            return ReadUpdateFailInfo().value_or(UpdateFailRecord{}).mid == n;
                                        })
                                     << true;
    QTest::newRow("settings") << QStringLiteral("Macro.ini") << QStringLiteral("SaveFailSettings") << Save([](int n) {
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(n));
    }) << Holds([](int n) {
        return MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language"))
               == QString::number(n);
    }) << true;
    // The mouse's key 7 holds the macro "Mouse", repeated n times. The mouse answers: a file
    // is rebuilt from its own data, never from an image shown while it is away.
    const Save fromMouse = [this](int n) { SaveFromMouse(n); };
    QTest::newRow("macro file")
        << QStringLiteral("usersetting/MacroPage/Mouse.ini") << QStringLiteral("SaveFailMacro") << fromMouse
        << Holds([](int n) {
               return ReadFile(MacroStore::PathFor(QStringLiteral("Mouse"))).startsWith(QByteArray::number(n) + '\n');
           })
        << false;
}

void TstWidgetsSaveFailures::SaveFromMouse(int n)
{
    if (!m_macroPage) {
        m_macroPage = std::make_unique<Macro>(nullptr);
        m_mousePath = hidusb::SimBus::path(QStringLiteral("R4"));
        g_devicePath = m_mousePath.constData();
    }
    FlashDataMap image{};
    std::memcpy(&image.MacroBlocks[7], CopyMacroBlock("Mouse").constData(), sizeof(MacroBlock));
    image.KeyAssignments[7] = KeyAssignment{6, 7, uint8_t(n)};
    m_macroPage->SlotButtonToMacro(image, 7);
}

void TstWidgetsSaveFailures::unsavedChangeIsToldOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(Save, save);
    QFETCH(Holds, holds);
    QFETCH(bool, heldForTheRun);
    const QString path = m_env.UserDir() + QLatin1Char('/') + file;
    save(1);
    QCOMPARE(TakeNotices(), QStringList());
    const QByteArray earlier = ReadFile(path);
    QVERIFY(!earlier.isEmpty());
    {
        FailingWrites full(m_env.UserDir(), FailingWrites::Folder::Writable);
        save(2);
        save(3);
        QCOMPARE(ReadFile(path), earlier);
    }
    QCOMPARE(holds(3), heldForTheRun);
    QCOMPARE(TakeNotices(), QStringList{LanguageText(g_langMouseHome, 0, text)});
    QVERIFY(!LanguageText(g_langMouseHome, 0, text).isEmpty());
    // Room again: the save works and takes what was kept; a later failure is told again.
    save(4);
    QVERIFY(ReadFile(path) != earlier);
    QVERIFY(holds(4));
    QCOMPARE(TakeNotices(), QStringList());
    {
        FailingWrites full(m_env.UserDir(), FailingWrites::Folder::Writable);
        save(5);
    }
    QCOMPARE(TakeNotices(), QStringList{LanguageText(g_langMouseHome, 0, text)});
}

// The device page opened on a full disk: the version report's mouse version could not be
// saved, and that was told. A flash that then fails has its record (the repair offered
// after a restart) told as well, not lost without a word; with room again one save
// writes both.
void TstWidgetsSaveFailures::failedFlashRecordIsToldAfterAnUnsavedVersion()
{
    const QString version = LanguageText(g_langMouseHome, 0, QStringLiteral("SaveFailVersion"));
    const QString record = LanguageText(g_langMouseHome, 0, QStringLiteral("SaveFailRecord"));
    QVERIFY(!version.isEmpty() && version != record);
    const QString path = m_env.UserDir() + QStringLiteral("/registry.ini");
    {
        FailingWrites full(m_env.UserDir(), FailingWrites::Folder::Writable);
        WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.05"));
        QCOMPARE(TakeNotices(), QStringList{version});
        WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.05")); // the next opening
        QCOMPARE(TakeNotices(), QStringList());
        WriteUpdateFailInfo(210, 4, 10, 3);
        QCOMPARE(TakeNotices(), QStringList{record});
    }
    QCOMPARE(ReadUpdateFailInfo().value_or(UpdateFailRecord{}).mid, 3); // held for the run
    WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.06"));
    QVERIFY(ReadFile(path).contains("UpdateFailInfo"));
    QCOMPARE(TakeNotices(), QStringList());
    {
        FailingWrites full(m_env.UserDir(), FailingWrites::Folder::Writable);
        RemoveUpdateFailInfo();
        QCOMPARE(TakeNotices(), QStringList{record});
    }
}

// A save that fails while no notice stands (the top window's constructor saves) is told
// once the notice stands, and only once.
void TstWidgetsSaveFailures::failureBeforeTheNoticeIsToldWhenItStands()
{
    m_window.reset();
    {
        FailingWrites full(m_env.UserDir(), FailingWrites::Folder::Writable);
        QVERIFY(!MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"),
                                                QStringLiteral("1")));
    }
    QCOMPARE(TakeNotices(), QStringList());
    m_window = std::make_unique<QWidget>();
    new SaveFailureNotice(m_window.get());
    QCOMPARE(TakeNotices(), QStringList{LanguageText(g_langMouseHome, 0, QStringLiteral("SaveFailSettings"))});
    m_window = std::make_unique<QWidget>();
    new SaveFailureNotice(m_window.get());
    QCOMPARE(TakeNotices(), QStringList());
}

void TstWidgetsSaveFailures::fileThatCouldNotBeReadIsToldByName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Save>("save");
    QTest::addColumn<Holds>("holds");
    QTest::newRow("settings") << QStringLiteral("Macro.ini") << Save([](int n) {
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(n));
    }) << Holds([](int n) {
        return MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language"))
               == QString::number(n);
    });
    QTest::newRow("firmware record") << QStringLiteral("registry.ini") << Save([](int n) {
        WriteUpdateFailInfo(210, 4, 10, n);
    }) << Holds([](int n) { return ReadUpdateFailInfo().value_or(UpdateFailRecord{}).mid == n; });
    QTest::newRow("mouse version") << QStringLiteral("registry.ini") << Save([](int n) {
        WriteMouseVersion(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("v1.0%1").arg(n));
    }) << Holds([](int n) {
        return platform::RegistryStore::instance().value(g_mouseDriveTestKey, QStringLiteral("MouseVer103"))
               == QStringLiteral("v1.0%1").arg(n);
    });
}

// A settings file that could not be read (here one byte over the reader's limit) is never
// written over: the change holds for the run, and the notice says which file, once, and not
// that the disk is full. Once the file is gone, the next save writes it again.
void TstWidgetsSaveFailures::fileThatCouldNotBeReadIsToldByName()
{
    QFETCH(QString, file);
    QFETCH(Save, save);
    QFETCH(Holds, holds);
    const QString path = m_env.UserDir() + QLatin1Char('/') + file;
    UnreadableFile unreadable("too large", path, "[Language]\nLanguage=2\n", MaxIniFileBytes);
    QVERIFY(unreadable.made());
    MacroIni::Instance()->ReloadForTesting();
    save(1);
    save(2);
    QVERIFY(unreadable.standsAsMade());
    QVERIFY(holds(2));
    const QString told = LanguageText(g_langMouseHome, 0, QStringLiteral("SaveFailUnreadable")).arg(file);
    QVERIFY(told.contains(file));
    QCOMPARE(TakeNotices(), QStringList{told});

    QVERIFY(unreadable.remove());
    save(3);
    QVERIFY(holds(3));
    QCOMPARE(TakeNotices(), QStringList());
    QVERIFY(ReadFile(path).contains("3"));
}

void TstWidgetsSaveFailures::fileThatCouldNotBeReadFitsTheNotice_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    for (int language : {0, 1, 2}) {
        for (const char* file : {"Macro.ini", "registry.ini"})
            QTest::addRow("language %d, %s", language, file) << language << QString::fromLatin1(file);
    }
}

// Every line of the notice's text inside its label, in each language (X server pass too).
void TstWidgetsSaveFailures::fileThatCouldNotBeReadFitsTheNotice()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    const QString text = LanguageText(g_langMouseHome, language, QStringLiteral("SaveFailUnreadable")).arg(file);
    QVERIFY(text.contains(file));
    const QString overflow = NoticeOverflow(text);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
}

void TstWidgetsSaveFailures::refusedMacroFileIsToldAsWhatItIs_data()
{
    QTest::addColumn<bool>("secondName"); // a hard link; otherwise a file others may write
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searchedFirst"); // refused after the search of the folder found nothing
    for (bool searchedFirst : {false, true}) {
        const char* when = searchedFirst ? "after the search" : "before the search";
        QTest::addRow("a second name, %s", when) << true << QStringLiteral("UserFolderSecondName") << searchedFirst;
        QTest::addRow("others may write it, %s", when)
            << false << QStringLiteral("UserFolderWritableByOthers") << searchedFirst;
    }
}

// The macro file a key's macro from the mouse would rebuild is one the one rule refuses: it is
// not written over, and the refused save is not told as a full disk but as what the program
// saw, the file named, once the search of the folder is done. Refused only after the search
// found nothing, it is told at once, and once: the next refused save tells it no more.
void TstWidgetsSaveFailures::refusedMacroFileIsToldAsWhatItIs()
{
    QFETCH(bool, secondName);
    QFETCH(QString, text);
    QFETCH(bool, searchedFirst);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString path = MacroStore::PathFor(QStringLiteral("Mouse"));
    const QByteArray users = "1\n0x04 1 0\n";
    QFile::remove(path); // a file of its own, as an earlier row's mode or name would not leave it
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(users) == users.size());
    file.close();
    const auto search = [this] {
        platform::AppPaths::searchRefusedEntries(m_window.get(), [notice = m_notice] { notice->EntriesSearched(); });
        return QThreadPool::globalInstance()->waitForDone(10000);
    };
    const auto named = [] {
        QStringList shown;
        AnswerNextWith([&shown](SmallDialog& dialog) {
            shown << dialog.findChild<QLabel*>(QStringLiteral("label"))->text()
                  << dialog.findChild<QTextEdit*>(QStringLiteral("PathList"))->toPlainText();
            ClickIn(&dialog, "NewHong");
        });
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        ClearAnswers();
        return shown;
    };
    if (searchedFirst) {
        QVERIFY(search());
        QCOMPARE(named(), QStringList());
        QVERIFY(platform::AppPaths::refusedEntriesSearched());
        QVERIFY(platform::AppPaths::refusedEntries().isEmpty());
    }
    if (secondName)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(outside.filePath(QStringLiteral("Mouse.ini"))).constData()),
                 0);
    else
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    SaveFromMouse(2);
    QCOMPARE(ReadFile(path), users);
    if (!searchedFirst) {
        QCOMPARE(TakeNotices(), QStringList()); // no full disk: the folder's notice waits for the search
        QVERIFY(search());
    }
    QCOMPARE(named(), (QStringList{LanguageText(g_langMouseHome, 0, text), path}));
    SaveFromMouse(3);
    QCOMPARE(named(), QStringList());
    QCOMPARE(ReadFile(path), users);
    platform::AppPaths::setUserRootForTesting(platform::AppPaths::userRoot()); // the findings forgotten
}

QTEST_MAIN(TstWidgetsSaveFailures)
#include "tst_widgets_savefailures.moc"
