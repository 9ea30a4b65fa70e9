// Start with the system through the settings page where it cannot be kept: a way to the entry
// that another user may change (their link in the entry's place, an autostart or config folder
// open to others, a config folder of theirs) refuses the entry: nothing is written there, the
// file a planted link leads to is untouched, the box goes back and a notice says why, but an
// untick where no entry stands on such a way is kept. A Macro.ini that cannot be read writes no
// entry either, and one that cannot be written raises the box's notice alone; a language chosen
// beside it is told as every other settings write, once.

#include "AutoStartRun.h"

using namespace autostartrun;

class TstE2eAutoStartNotices : public QObject, public AutoStartRun {
    Q_OBJECT
private slots:
    void initTestCase() { NameTheProgram(); }
    void cleanup() { EndRun(); }
    void wayOthersMayChangeRefusesTheEntry_data();
    void wayOthersMayChangeRefusesTheEntry();
    void choiceThatCannotBeKeptWritesNoEntry_data();
    void choiceThatCannotBeKeptWritesNoEntry();
    void choiceThatCannotBeWrittenRaisesOneNotice_data();
    void choiceThatCannotBeWrittenRaisesOneNotice();
    void languageThatCannotBeWrittenIsToldAsEverySetting();
    void languageWhereMacroIniBecameRefusedIsToldOnce_data();
    void languageWhereMacroIniBecameRefusedIsToldOnce();
};

void TstE2eAutoStartNotices::wayOthersMayChangeRefusesTheEntry_data()
{
    QTest::addColumn<AutostartLayout>("layout");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<bool>("storedOn");
    QTest::addColumn<bool>("untickKept"); // unticked where nothing stands in the entry's place
    kvtest::AddRefusedAutostartLayouts([](const char* name, bool needsRoot, bool entryPlaced, AutostartLayout layout) {
        QTest::addRow("%s, ticked", name) << layout << needsRoot << false << false;
        QTest::addRow("%s, unticked", name) << layout << needsRoot << true << !entryPlaced;
    });
}

// Ticked, or unticked where something stands in the entry's place: the box goes back with the
// notice, the choice stays as it was, also after a restart, and nothing is made, written or
// removed there. Unticked where nothing stands there, there is nothing to remove: the untick is
// kept without a notice, also after a restart, and a tick there is still refused.
void TstE2eAutoStartNotices::wayOthersMayChangeRefusesTheEntry()
{
    QFETCH(AutostartLayout, layout);
    QFETCH(bool, needsRoot);
    QFETCH(bool, storedOn);
    QFETCH(bool, untickKept);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    QVERIFY(kvtest::WriteNotes(at, UsersNotes));
    QVERIFY(layout(at));
    const QMap<QString, QString> before = kvtest::FolderTree(dir.path());
    QVERIFY(StartWith(at, [storedOn] { return !storedOn || StoredOn(); }));

    const bool on = storedOn && !untickKept; // the choice after the click
    QCheckBox* box = ShowBox(run_);
    QCOMPARE(box->isChecked(), storedOn);
    QCOMPARE(Tick(box), untickKept ? QString() : SettingsText("AutoStartRefused"));
    QCOMPARE(box->isChecked(), on);
    if (storedOn)
        QCOMPARE(StoredChoice(), on ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(Read(at.Notes()), UsersNotes);
    QCOMPARE(kvtest::FolderTree(dir.path()), before);
    QVERIFY(run_.StartAgain());
    box = ShowBox(run_);
    QCOMPARE(box->isChecked(), on);
    if (!on) {
        QCOMPARE(Tick(box), SettingsText("AutoStartRefused"));
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(kvtest::FolderTree(dir.path()), before);
}

void TstE2eAutoStartNotices::choiceThatCannotBeKeptWritesNoEntry_data()
{
    UnreadableFile::AddRows();
}

// Macro.ini is left as it is: the choice would be lost at the next start, so no entry is
// written, the box goes back and the user is told; started again, box and entry agree.
void TstE2eAutoStartNotices::choiceThatCannotBeKeptWritesNoEntry()
{
    QFETCH(QByteArray, kind);
    if (UnreadableFile::MeaninglessHere(kind))
        QSKIP("the superuser reads a file of mode 0000");
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    std::unique_ptr<UnreadableFile> macroIni;
    QVERIFY(StartWith(at, [&macroIni, kind] {
        const QString path = platform::AppPaths::userPath(QStringLiteral("Macro.ini"));
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        macroIni = std::make_unique<UnreadableFile>(kind, path, "[Language]\nLanguage=0\n", MaxIniFileBytes);
        return macroIni->made();
    }));

    QCheckBox* box = ShowBox(run_);
    QVERIFY(!box->isChecked());
    QCOMPARE(Tick(box), SettingsText("AutoStartNotKept"));
    QVERIFY(!box->isChecked());
    QVERIFY(!QFileInfo::exists(at.Entry()));
    QVERIFY(macroIni->standsAsMade());
    QVERIFY(run_.StartAgain());
    QVERIFY(!ShowBox(run_)->isChecked());
    QVERIFY(!QFileInfo::exists(at.Entry()));
    QVERIFY(macroIni->standsAsMade());
}

void TstE2eAutoStartNotices::choiceThatCannotBeWrittenRaisesOneNotice_data()
{
    QTest::addColumn<bool>("storedOn");
    QTest::newRow("ticked") << false;
    QTest::newRow("unticked") << true;
}

// Macro.ini cannot be written (a full disk): the click changes nothing, and the box's notice
// is the only one. The save-failure notice would say that the settings hold until the program
// ends, which this choice does not. Started again, the box shows the choice kept before.
void TstE2eAutoStartNotices::choiceThatCannotBeWrittenRaisesOneNotice()
{
    QFETCH(bool, storedOn);
    QTemporaryDir dir;
    const AutostartPlaces at{QDir(dir.path())};
    if (storedOn)
        QCOMPARE(platform::XdgAutoStart(at.Autostart())
                     .setEnabled(QCoreApplication::applicationName(), QCoreApplication::applicationFilePath(), true),
                 platform::AutoStart::Result::Done);
    QVERIFY(StartWith(at, [storedOn] { return !storedOn || StoredOn(); }));
    QCheckBox* box = ShowBox(run_);
    QCOMPARE(box->isChecked(), storedOn);
    const QByteArray stored = Read(MacroIniPath());
    const QMap<QString, QString> before = kvtest::FolderTree(dir.path());
    const int others = others_->Others();
    SaveFailures::ResetForTesting(); // no earlier failure of the settings keeps the notice back

    QStringList notices;
    {
        FailingWrites failing(platform::AppPaths::userRoot());
        notices << Tick(box) << kvtest::TakeNotices();
    }
    QCOMPARE(notices, QStringList{SettingsText("AutoStartNotKept")});
    QCOMPARE(others_->Others(), others);
    QCOMPARE(box->isChecked(), storedOn);
    QCOMPARE(Read(MacroIniPath()), stored);
    QCOMPARE(kvtest::FolderTree(dir.path()), before);
    QVERIFY(run_.StartAgain());
    QCOMPARE(ShowBox(run_)->isChecked(), storedOn);
}

// Beside the box, on the same page: a language chosen while Macro.ini cannot be written is told
// by the save-failure notice, as every other settings write, and holds for the run.
void TstE2eAutoStartNotices::languageThatCannotBeWrittenIsToldAsEverySetting()
{
    QTemporaryDir dir;
    QVERIFY(StartWith(AutostartPlaces{QDir(dir.path())}));
    run_.Show("FormSetting");
    auto* languages = Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
    const QByteArray stored = Read(MacroIniPath());
    const int others = others_->Others();
    SaveFailures::ResetForTesting(); // no earlier failure of the settings keeps the notice back

    QStringList notices;
    {
        FailingWrites failing(platform::AppPaths::userRoot());
        emit languages->activated(languages->currentIndex()); // the language already shown
        notices = kvtest::TakeNotices();
    }
    QCOMPARE(notices, QStringList{LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("SaveFailSettings"))});
    QCOMPARE(others_->Others(), others);
    QCOMPARE(Read(MacroIniPath()), stored);
}

void TstE2eAutoStartNotices::languageWhereMacroIniBecameRefusedIsToldOnce_data()
{
    QTest::addColumn<bool>("secondName"); // a hard link; otherwise others may write it
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atTheStart"); // refused already when the program starts, and named then
    for (const bool atTheStart : {false, true}) {
        const char* when = atTheStart ? ", named at the start" : "";
        QTest::addRow("given a second name%s", when) << true << QStringLiteral("UserFolderSecondName") << atTheStart;
        QTest::addRow("made writable by others%s", when)
            << false << QStringLiteral("UserFolderWritableByOthers") << atTheStart;
    }
}

// Another program makes Macro.ini one the program will not write while it runs, after the
// start's search found nothing: the language chosen next is not written, and the notice names
// the file with the words for what was seen there, once: the next choice tells it no more.
// Put right, the choice is written again without a word; refused once more, told once more.
// Refused already at the start, it is named by the start's notice and not told again by a
// choice, until the user puts it right and a choice is written: refused once more after that,
// it is told once more.
void TstE2eAutoStartNotices::languageWhereMacroIniBecameRefusedIsToldOnce()
{
    QFETCH(bool, secondName);
    QFETCH(QString, text);
    QFETCH(bool, atTheStart);
    QTemporaryDir dir;
    // Macro.ini's path, as the program's environment gives it once the row has started it.
    const auto macroIni = [] { return QFile::encodeName(MacroIniPath()); };
    const QByteArray otherName = QFile::encodeName(dir.filePath(QStringLiteral("Macro.ini")));
    const auto refuse = [&] {
        return secondName ? ::link(macroIni().constData(), otherName.constData()) == 0
                          : ::chmod(macroIni().constData(), 0666) == 0;
    };
    const auto putRight = [&] {
        return secondName ? ::unlink(otherName.constData()) == 0 : ::chmod(macroIni().constData(), 0600) == 0;
    };
    QVERIFY(StartWith(AutostartPlaces{QDir(dir.path())}, [&] { return !atTheStart || (StoredOn() && refuse()); }));
    QVERIFY(QTest::qWaitFor([] { return platform::AppPaths::refusedEntriesSearched(); }, 10000));
    QCOMPARE(platform::AppPaths::refusedEntries().size(), atTheStart ? 1 : 0);
    if (atTheStart) // the start's notice, closed as it comes
        QTRY_COMPARE_WITH_TIMEOUT(others_->Others(), 1, 10000);
    run_.Show("FormSetting");
    auto* languages = Child<QComboBox>(run_.Device()->findChild<FormSetting*>(), "comboBox");
    // The notices a language choice raises: each one's text and the paths it names.
    const auto choose = [languages] {
        QStringList shown;
        kvtest::AnswerNextWith([&shown](SmallDialog& notice) {
            shown << notice.findChild<QLabel*>(QStringLiteral("label"))->text();
            if (auto* paths = notice.findChild<QTextEdit*>(QStringLiteral("PathList")))
                shown << paths->toPlainText();
            kvtest::ClickIn(&notice, "NewHong");
        });
        emit languages->activated(languages->currentIndex()); // the language already shown
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        kvtest::ClearAnswers();
        return shown;
    };
    const int others = others_->Others();
    const QStringList told{LanguageText(g_langMouseHome, g_languageIndex, text), MacroIniPath()};

    QVERIFY(atTheStart || refuse());
    const QByteArray stored = Read(MacroIniPath());
    QCOMPARE(choose(), atTheStart ? QStringList() : told);
    QCOMPARE(choose(), QStringList());
    QCOMPARE(Read(MacroIniPath()), stored);
    QVERIFY(putRight());
    QCOMPARE(choose(), QStringList());
    QCOMPARE(QSettings(MacroIniPath(), QSettings::IniFormat).value(QStringLiteral("Language/Language")).toInt(),
             languages->currentIndex());
    QVERIFY(refuse());
    QCOMPARE(choose(), told);
    QCOMPARE(choose(), QStringList());
    QCOMPARE(others_->Others(), others);
    QVERIFY(putRight());
}

QTEST_MAIN(TstE2eAutoStartNotices)
#include "tst_e2e_autostartnotices.moc"
