// The settings page's controls: the language choice, start with the system, restore
// defaults through the apply-wait dialog, pairing, the desktop's mouse settings and
// the web link, each through the recording seams of the platform layer.

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "NoticeFit.h"
#include "PageFixture.h"
#include "UnreadableFile.h"
#include "WarningCatcher.h"

#include "device/GlobalState.h"
#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "device/SaveFailures.h"
#include "device/UpDataParam.h"
#include "language/LanguageTables.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AutoStart.h"
#include "platform/DesktopCommands.h"
#include "widgets/SaveFailureNotice.h"

#include "SimBus.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kvtest;

using Switches = QList<QPair<QString, QString>>;
// Lets Result travel through addColumn and QFETCH. It has to stand outside any namespace and
// before the first use in a test.
Q_DECLARE_METATYPE(platform::AutoStart::Result)

namespace {

// Builds the page with recorders in place of the system's autostart and desktop commands, so that
// clicks leave the real desktop alone. The recorders are declared before the page and so outlive
// it.
struct SettingsPage {
    PageFixture fixture;
    platform::RecordingAutoStart autoStart;
    platform::RecordingDesktopCommands desktop;
    std::unique_ptr<FormSetting> page;

    explicit SettingsPage(const QString& config = QString())
    {
        // The configuration and both recorders go in before the page is built, so that whatever
        // its constructor reads or calls already meets them.
        if (!config.isEmpty())
            fixture.env.UseConfig(config);
        platform::AutoStart::setInstanceForTesting(&autoStart);
        platform::DesktopCommands::setInstanceForTesting(&desktop);
        page = std::make_unique<FormSetting>(nullptr);
        kvtest::ShowActive(page.get());
    }
    ~SettingsPage()
    {
        // The page goes first, while the recorders it may call are still installed.
        page.reset();
        delete g_repairDialog;
        // Set back to null so that the next page does not find a pointer to a deleted dialog.
        g_repairDialog = nullptr;
        // The seams are global and the recorders die with this object, so the pointers to them
        // must be withdrawn here. Null selects the platform's own implementation.
        platform::AutoStart::setInstanceForTesting(nullptr);
        platform::DesktopCommands::setInstanceForTesting(nullptr);
        // Answers that a test left waiting on purpose, as where no dialog may open, must not reach
        // the next test.
        ClearAnswers();
    }
    template <typename T = QAbstractButton>
    T* Get(const char* name) const
    {
        // Finds by object name and by type, so a widget of another class counts as not found.
        // Callers use the result without a null check, because a miss ends the program with the
        // name.
        T* widget = page->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QStringList Items() const
    {
        QStringList items;
        auto* combo = Get<QComboBox>("comboBox");
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

// Reads the values MacroIni holds in memory. To learn what reached the file, call ReloadForTesting
// first.
QString Stored(const char* group, const char* key)
{
    return MacroIni::Instance()->Value(QLatin1String(group), QLatin1String(key));
}

// An autostart entry that is not written or removed: the system refuses it, or the way to it
// is refused.
struct RefusingAutoStart : platform::AutoStart {
    explicit RefusingAutoStart(Result answer)
        : answer(answer)
    {
    }
    // Notes each request and returns the fixed answer without touching the system, so a test can
    // check both how often it was asked and for which state.
    Result setEnabled(const QString&, const QString&, bool on) override
    {
        asked << on;
        return answer;
    }
    Result answer;
    QList<bool> asked;
};

// Switches every listed language off first and appends the wanted ones after, relying on the later
// change to win: for {"Fr", "1"} the list holds Fr=0 and then Fr=1. The languages of the shipped
// configuration thus do not leak into the expected items.
QString ConfigWithLanguages(const Switches& switches)
{
    QList<TestEnvironment::IniChange> changes;
    for (const char* key : {"English", "zh-CN", "zh-CNtr", "Arbic", "Japanese", "Korean", "Russian", "Turkey", "Polski",
                            "Pt", "XBY", "De", "Fr"})
        changes.append({QStringLiteral("Option"), QLatin1String(key), QStringLiteral("0")});
    for (const auto& [key, value] : switches)
        changes.append({QStringLiteral("Option"), key, value});
    return TestEnvironment::ShippedConfigWith(changes);
}

} // namespace

class SettingsControlsTest : public QObject {
    Q_OBJECT
private slots:
    void languageItems_data();
    void languageItems();
    void chooseLanguage();
    void languageFollowsTheHomePage();
    void startWithTheSystem();
    void refusedAutostartEntryChangesNothing_data();
    void refusedAutostartEntryChangesNothing();
    void choiceThatCannotBeKeptWritesNoEntry_data();
    void choiceThatCannotBeKeptWritesNoEntry();
    void autostartNoticesFitTheirLabel_data();
    void autostartNoticesFitTheirLabel();
    void mouseSettings();
    void webLink_data();
    void webLink();
    void nothingToOpenWithTellsTheUser_data();
    void nothingToOpenWithTellsTheUser();
    void webLinkWithoutABrowserPrintsNothing();
    void resetOffline();
    void resetCancelled();
    void resetConfirmed();
    void pairing();
};

void SettingsControlsTest::languageItems_data()
{
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("English and French") << Switches{{"English", "1"}, {"Fr", "1"}} << QStringList{"English", "French"};
    QTest::newRow("none") << Switches{} << QStringList{};
    // Only a number other than zero switches a language on: "yes" leaves German out, while "2"
    // brings Spanish in.
    QTest::newRow("not a number") << Switches{{"English", "1"}, {"De", "yes"}, {"XBY", "2"}}
                                  << QStringList{"English", "Spanish"};
    // The switches are given with French first, but the items come in the order of the language
    // table.
    QTest::newRow("table order") << Switches{{"Fr", "1"}, {"zh-CN", "1"}, {"Pt", "1"}}
                                 << QStringList{"简体中文", "Portuguese", "French"};
}

void SettingsControlsTest::languageItems()
{
    // The alias is needed here: the comma inside QPair<QString, QString> would split the macro's
    // argument in two.
    QFETCH(Switches, switches);
    SettingsPage settings(ConfigWithLanguages(switches));
    // The items are read only after this signal, which each of the language tests sends before it
    // uses the box.
    emit PostMsg::Instance()->SigAutoLan();
    QTEST(settings.Items(), "items");
}

void SettingsControlsTest::chooseLanguage()
{
    SettingsPage settings(ConfigWithLanguages({{"English", "1"}, {"Fr", "1"}}));
    emit PostMsg::Instance()->SigAutoLan();
    // Removes SigAutoLan and anything it set off, so the list below holds only what the choice
    // causes.
    settings.fixture.hub.clear();
    // Starts from another code, so that the later "Fr" can only come from the choice.
    g_languageCode = QStringLiteral("en");
    auto* combo = settings.Get<QComboBox>("comboBox");
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit combo->activated(1);
    // What is stored is the position in the shown list: with only English and French switched on,
    // French is 1, however far down the full table it stands.
    QCOMPARE(Stored("Language", "Language"), QStringLiteral("1"));
    QCOMPARE(g_languageIndex, 1);
    QCOMPARE(g_languageCode, QStringLiteral("Fr"));
    QCOMPARE(settings.fixture.hub.events.filter(QRegularExpression(QStringLiteral("^SigAllLanguage|^SigLanguageSame"))),
             QStringList({QStringLiteral("SigAllLanguage(1)"), QStringLiteral("SigLanguageSameA(1)")}));
}

void SettingsControlsTest::languageFollowsTheHomePage()
{
    SettingsPage settings(ConfigWithLanguages({{"English", "1"}, {"Fr", "1"}}));
    emit PostMsg::Instance()->SigAutoLan();
    settings.fixture.hub.clear();
    g_languageCode = QStringLiteral("en");
    // Stands for a choice made on the other page. This page must follow it in its box and in the
    // language code.
    emit PostMsg::Instance()->SigLanguageSameB(1);
    QCOMPARE(settings.Get<QComboBox>("comboBox")->currentIndex(), 1);
    QCOMPARE(g_languageCode, QStringLiteral("Fr"));
    // Out of range: no item, the code stays; nothing is written or sent.
    emit PostMsg::Instance()->SigLanguageSameB(5);
    QCOMPARE(g_languageCode, QStringLiteral("Fr"));
    QVERIFY(Stored("Language", "Language").isEmpty());
    // The hub holds just the two signals sent by the test. The page does not answer with one of
    // its own, so two pages that follow each other cannot keep each other going.
    QCOMPARE(settings.fixture.hub.events,
             QStringList({QStringLiteral("SigLanguageSameB(1)"), QStringLiteral("SigLanguageSameB(5)")}));
}

void SettingsControlsTest::startWithTheSystem()
{
    SettingsPage settings;
    // A check box takes a click only on the part its style gives to the box and its text, while
    // QTest would otherwise aim at the middle of the widget.
    QTest::mouseClick(settings.Get("checkBox"), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(Stored("AutoStart", "Enable"), QStringLiteral("1"));
    QTest::mouseClick(settings.Get("checkBox"), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(Stored("AutoStart", "Enable"), QStringLiteral("0"));
    QCOMPARE(settings.autoStart.calls.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(settings.autoStart.calls[i].appName, QCoreApplication::applicationName());
        QCOMPARE(settings.autoStart.calls[i].appFilePath, QCoreApplication::applicationFilePath());
        // The first click asks for the entry to be written, the second for it to be removed.
        QCOMPARE(settings.autoStart.calls[i].on, i == 0);
    }
}

void SettingsControlsTest::refusedAutostartEntryChangesNothing_data()
{
    QTest::addColumn<bool>("storedOn"); // the choice stored before the refused click
    QTest::addColumn<int>("language");
    QTest::addColumn<platform::AutoStart::Result>("answer");
    QTest::addColumn<QString>("key");
    using Result = platform::AutoStart::Result;
    // Four rows for each of three languages, twelve in all. Failed and Refused lead to different
    // texts, so a page that mixed up the two answers would fail.
    for (int language = 0; language < 3; ++language) {
        const QByteArray suffix = " / language " + QByteArray::number(language);
        QTest::newRow("switching on refused" + suffix) << false << language << Result::Failed << "AutoStartFailed";
        QTest::newRow("switching off refused" + suffix) << true << language << Result::Failed << "AutoStartFailed";
        QTest::newRow("switching on, the way refused" + suffix)
            << false << language << Result::Refused << "AutoStartRefused";
        QTest::newRow("switching off, the way refused" + suffix)
            << true << language << Result::Refused << "AutoStartRefused";
    }
}

// The system refuses the entry: the box and Macro.ini keep the choice the system holds,
// and a notice in the user's language says so.
void SettingsControlsTest::refusedAutostartEntryChangesNothing()
{
    QFETCH(bool, storedOn);
    QFETCH(int, language);
    QFETCH(platform::AutoStart::Result, answer);
    QFETCH(QString, key);
    const QString stored = storedOn ? QStringLiteral("1") : QStringLiteral("0");
    SettingsPage settings;
    // As the page shows a choice stored by an earlier run.
    MacroIni::Instance()->SetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable"), stored);
    // Done while the ordinary recorder is still installed, so whatever setting the box triggers
    // does not count among the requests made of the refusing one.
    settings.Get("checkBox")->setChecked(storedOn);
    g_languageIndex = language;
    // The index alone is a plain variable; the signal tells the page that the language has
    // changed.
    emit PostMsg::Instance()->SigAllLanguage(language);
    RefusingAutoStart refusing(answer);
    platform::AutoStart::setInstanceForTesting(&refusing);
    auto* box = settings.Get("checkBox");
    QString shown;
    // The text is copied inside the handler, before the click on the button closes the notice.
    AnswerNextWith([&shown](SmallDialog& notice) {
        shown = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        ClickIn(&notice, "NewHong");
    });

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));

    // Exactly one request, for the opposite of the stored state. A second entry would mean that
    // putting the box back was itself taken for a click.
    QCOMPARE(refusing.asked, QList<bool>{!storedOn});
    QCOMPARE(box->isChecked(), storedOn);
    QCOMPARE(Stored("AutoStart", "Enable"), stored);
    QCOMPARE(PendingAnswers(), 0);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown, LanguageText(g_langMouseSettings, language, key));
    // Kept in the file too, not only for this run.
    MacroIni::Instance()->ReloadForTesting();
    QCOMPARE(Stored("AutoStart", "Enable"), stored);
}

void SettingsControlsTest::choiceThatCannotBeKeptWritesNoEntry_data()
{
    UnreadableFile::AddRows();
}

// A Macro.ini that cannot be read is left as it is, so the choice could hold for this run
// only: the entry is not written, the box goes back and the user is told, by the box's notice
// alone. After a restart the box and the entry still agree.
void SettingsControlsTest::choiceThatCannotBeKeptWritesNoEntry()
{
    QFETCH(QByteArray, kind);
    if (UnreadableFile::MeaninglessHere(kind))
        QSKIP("the superuser reads a file of mode 0000");
    SettingsPage settings;
    // Forgets failed saves of earlier tests, which could otherwise raise a notice here and break
    // the check that there is none.
    SaveFailures::ResetForTesting();
    QWidget window;
    new SaveFailureNotice(&window); // as the program's window tells the saves that failed
    QTemporaryDir config;
    // The real implementation, but in a temporary folder: the test can look for the entry file
    // itself instead of trusting a recorded call.
    platform::XdgAutoStart autoStart(config.filePath(QStringLiteral("autostart")));
    platform::AutoStart::setInstanceForTesting(&autoStart);
    const QString entry = autoStart.EntryPath(QCoreApplication::applicationName());
    UnreadableFile macroIni(kind, MacroIni::Instance()->FilePath(), "[Language]\nLanguage=0\n", MaxIniFileBytes);
    QVERIFY(macroIni.made());
    // The file is made unreadable first, then reloaded, and only then is a new page built, so the
    // page starts from a configuration it could not read.
    MacroIni::Instance()->ReloadForTesting();
    // The new page is constructed before the assignment deletes the old one, so for a moment both
    // exist.
    settings.page = std::make_unique<FormSetting>(nullptr);
    kvtest::ShowActive(settings.page.get());
    auto* box = settings.Get("checkBox");
    QVERIFY(!box->isChecked());
    QString shown;
    AnswerNextWith([&shown](SmallDialog& notice) {
        shown = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        ClickIn(&notice, "NewHong");
    });

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));

    QCOMPARE(shown, LanguageText(g_langMouseSettings, g_languageIndex, QStringLiteral("AutoStartNotKept")));
    QVERIFY(!box->isChecked());
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(macroIni.standsAsMade());
    // The failed save must not raise a second notice through SaveFailureNotice beside the one from
    // the box.
    QCOMPARE(TakeNotices(), QStringList());
    // Started again: the box is clear, and no entry starts the program with the system.
    MacroIni::Instance()->ReloadForTesting();
    settings.page = std::make_unique<FormSetting>(nullptr);
    QVERIFY(!settings.Get("checkBox")->isChecked());
    QVERIFY(!QFileInfo::exists(entry));
    // The local autoStart is destroyed before settings, so the seam is handed back to the recorder
    // that lives as long as the page.
    platform::AutoStart::setInstanceForTesting(&settings.autoStart);
    QVERIFY(macroIni.remove());
}

void SettingsControlsTest::autostartNoticesFitTheirLabel_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("key");
    // Three languages with three texts each, nine rows. The texts differ in length between
    // languages, so fitting in one says nothing about the others.
    for (int language : {0, 1, 2}) {
        for (const char* key : {"AutoStartFailed", "AutoStartRefused", "AutoStartNotKept"})
            QTest::addRow("language %d, %s", language, key) << language << QString::fromLatin1(key);
    }
}

// Every line of each start-with-the-system notice inside its label (X server pass too).
void SettingsControlsTest::autostartNoticesFitTheirLabel()
{
    QFETCH(int, language);
    QFETCH(QString, key);
    const QString text = LanguageText(g_langMouseSettings, language, key);
    // A missing text would fit any label, so it is ruled out before the measurement.
    QVERIFY(!text.isEmpty());
    // Empty means that everything fits; otherwise the string describes the overflow and serves as
    // the failure message.
    const QString overflow = NoticeOverflow(text);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
}

void SettingsControlsTest::mouseSettings()
{
    SettingsPage settings;
    QTest::mouseClick(settings.Get("pushButton"), Qt::LeftButton);
    QCOMPARE(settings.desktop.mouseSettingsCalls, 1);
    QTest::mouseClick(settings.Get("toolButton"), Qt::LeftButton);
    // The count stays at 1: this other button must not open the mouse settings as well.
    QCOMPARE(settings.desktop.mouseSettingsCalls, 1);
}

void SettingsControlsTest::webLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    // A null text leaves the button's own address in place. In the other column null means that
    // the address must be refused.
    QTest::newRow("company") << QString() << "https://www.kv390x.example";
    // The space has to be encoded on its way out, which the comparison in fully encoded form makes
    // visible.
    QTest::newRow("http") << "http://example.org/a b"
                          << "http://example.org/a%20b";
    // Only web addresses with a host may reach the desktop. These three rows cover a script, a
    // local file, and a web scheme with nothing behind it.
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("file") << "file:///etc/passwd" << QString();
    QTest::newRow("no host") << "https://" << QString();
}

void SettingsControlsTest::webLink()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    SettingsPage settings;
    if (!text.isNull())
        settings.Get("pushButton_3")->setText(text);
    // A refused address opens nothing, and the user is told so.
    QString notice;
    // Receives the name of the dialog that took the answer, not its text. The answer is queued for
    // accepted addresses too, to prove that no dialog appears.
    AnswerNext(QStringLiteral("NewHong"), &notice);
    QTest::mouseClick(settings.Get("pushButton_3"), Qt::LeftButton);
    if (opened.isNull()) {
        QVERIFY(settings.desktop.webLinks.isEmpty());
        QCOMPARE(notice, QStringLiteral("TextNotice"));
    } else {
        QCOMPARE(settings.desktop.webLinks.size(), 1);
        QCOMPARE(settings.desktop.webLinks.first().toString(QUrl::FullyEncoded), opened);
        // Still waiting, so the link opened without a notice; the destructor of SettingsPage drops
        // the answer.
        QCOMPARE(PendingAnswers(), 1);
    }
}

void SettingsControlsTest::nothingToOpenWithTellsTheUser_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("link"); // null: the company's address
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("handedOn"); // requests that reached the desktop
    QTest::addColumn<int>("language");
    for (int language = 0; language < 3; ++language) {
        const QByteArray suffix = " / language " + QByteArray::number(language);
        QTest::newRow("system mouse settings" + suffix)
            << "pushButton" << QString() << "MouseSettingsFailed" << 1 << language;
        QTest::newRow("web link" + suffix) << "pushButton_3" << QString() << "WebLinkFailed" << 1 << language;
        // Zero requests: a refused address is stopped by the page before the desktop is asked,
        // whereas in the other rows the desktop is asked and fails.
        QTest::newRow("refused link" + suffix) << "pushButton_3"
                                               << "file:///etc/passwd"
                                               << "WebLinkRefused" << 0 << language;
    }
}

// The notice says why nothing opened, and that is all: nothing goes to the terminal.
void SettingsControlsTest::nothingToOpenWithTellsTheUser()
{
    QFETCH(QString, button);
    QFETCH(QString, link);
    QFETCH(QString, key);
    QFETCH(int, handedOn);
    QFETCH(int, language);
    SettingsPage settings;
    g_languageIndex = language;
    emit PostMsg::Instance()->SigAllLanguage(language);
    // The recorder still counts each request but reports that nothing opened.
    settings.desktop.opens = false;
    if (!link.isNull())
        settings.Get(qPrintable(button))->setText(link);
    QString shown;
    AnswerNextWith([&shown](SmallDialog& notice) {
        shown = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        ClickIn(&notice, "NewHong");
    });
    // Must be in place before the click and alive while its messages are read, as it collects what
    // would have gone to the terminal.
    const WarningCatcher terminal(true);
    QTest::mouseClick(settings.Get(qPrintable(button)), Qt::LeftButton);
    QVERIFY2(WarningCatcher::messages().isEmpty(), qPrintable(WarningCatcher::messages().join('|')));
    QCOMPARE(PendingAnswers(), 0);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown, LanguageText(g_langMouseSettings, language, key));
    QCOMPARE(settings.desktop.mouseSettingsCalls + settings.desktop.webLinks.size(), handedOn);
}

// On a desktop where Qt finds no web browser the link opens nothing and the user is
// told; Qt's own line about it does not reach the terminal.
void SettingsControlsTest::webLinkWithoutABrowserPrintsNothing()
{
    SettingsPage settings;
    // Takes the recorder out, so the click runs through the platform's own code and on to Qt.
    platform::DesktopCommands::setInstanceForTesting(nullptr);
    QTemporaryDir emptyFolder;
    QVERIFY(emptyFolder.isValid());
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    // Set up before the first change, so the environment is restored even when a check ends the
    // test early and later tests find their PATH again.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qputenv("BROWSER", browser);
        qputenv("DEFAULT_BROWSER", defaultBrowser);
    });
    // No program to look for and no browser named.
    qputenv("PATH", QFile::encodeName(emptyFolder.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    QString shown;
    AnswerNextWith([&shown](SmallDialog& notice) {
        shown = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        ClickIn(&notice, "NewHong");
    });
    QStringList printed;
    {
        // The block ends the catching before the checks, so a failure reported below is not caught
        // itself; the messages are copied out first.
        const WarningCatcher terminal(true);
        QTest::mouseClick(settings.Get("pushButton_3"), Qt::LeftButton);
        printed = WarningCatcher::messages();
    }
    QVERIFY2(printed.isEmpty(), qPrintable(printed.join('|')));
    QCOMPARE(shown, LanguageText(g_langMouseSettings, g_languageIndex, QStringLiteral("WebLinkFailed")));
}

void SettingsControlsTest::resetOffline()
{
    SettingsPage settings;
    // The mouse is opened first and then taken offline, so the page knows a device that has gone
    // away. The events and calls of both steps are cleared before the click.
    QVERIFY(settings.fixture.Open());
    settings.fixture.SetMouseOnline(false);
    settings.fixture.hub.clear();
    settings.fixture.ClearCallLog();
    QString seen;
    AnswerNext(QStringLiteral("OK"), &seen);
    QTest::mouseClick(settings.Get("Reset"), Qt::LeftButton);
    // The prepared OK was not used. Had the confirm dialog come up, it would have been accepted
    // and the calls checked below could have followed.
    QCOMPARE(PendingAnswers(), 1); // no confirm dialog
    QCOMPARE(settings.fixture.hub.events, QStringList({QStringLiteral("SigMouseOffLineo(0)")}));
    QVERIFY(CallsOf(QStringLiteral("UsbServer_SetClearSetting")).isEmpty());
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
}

void SettingsControlsTest::resetCancelled()
{
    SettingsPage settings;
    QVERIFY(settings.fixture.Open());
    settings.fixture.hub.clear();
    settings.fixture.ClearCallLog();
    QString seen;
    AnswerNext(QStringLiteral("Cancel"), &seen);
    QTest::mouseClick(settings.Get("Reset"), Qt::LeftButton);
    // The confirm dialog did appear, so the empty lists below are due to Cancel and not to a click
    // that went nowhere.
    QCOMPARE(seen, QStringLiteral("ContainReset"));
    QVERIFY(settings.fixture.hub.events.isEmpty());
    for (const char* call : {"UsbServer_SetBatteryOptimizeEnable", "ProtocolDataUpdate", "UsbServer_SetClearSetting"})
        QVERIFY2(CallsOf(QLatin1String(call)).isEmpty(), call);
}

void SettingsControlsTest::resetConfirmed()
{
    SettingsPage settings;
    QVERIFY(settings.fixture.Open());
    settings.fixture.hub.clear();
    settings.fixture.ClearCallLog();
    QString seen;
    // Two dialogs follow each other and take the answers in the order they were queued: OK for the
    // confirmation, then the handler for the wait dialog.
    AnswerNext(QStringLiteral("OK"), &seen);
    QStringList callsWhileWaiting;
    bool busyWhileWaiting = false;
    bool resetMode = false;
    // The state is captured while the wait dialog is open, because the busy flag is down again
    // once the click returns.
    AnswerNextWith([&](SmallDialog& wait) {
        callsWhileWaiting = CalledFunctions().filter(QRegularExpression(
            QStringLiteral("^(UsbServer_SetBatteryOptimizeEnable|ProtocolDataUpdate|UsbServer_SetClearSetting)")));
        busyWhileWaiting = g_settingsApplyBusy;
        // The cast yields null for a dialog of another class, and the && then gives false instead
        // of reading ResetMode through it.
        resetMode = qobject_cast<UpDataParam*>(&wait) && qobject_cast<UpDataParam*>(&wait)->ResetMode;
    });
    QTest::mouseClick(settings.Get("Reset"), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("ContainReset"));
    QCOMPARE(PendingAnswers(), 0);
    // Compares the order as well: battery optimisation is switched off with argument 0, then the
    // data is updated, and the clear command comes last.
    QCOMPARE(callsWhileWaiting,
             QStringList({QStringLiteral("UsbServer_SetBatteryOptimizeEnable"), QStringLiteral("ProtocolDataUpdate"),
                          QStringLiteral("UsbServer_SetClearSetting")}));
    QCOMPARE(CallsOf(QStringLiteral("UsbServer_SetBatteryOptimizeEnable")).first().args, QStringLiteral("0"));
    QVERIFY(busyWhileWaiting);
    QVERIFY(resetMode);
    QVERIFY(!g_settingsApplyBusy);
    // Sent once for the whole reset. The DPI page answers this signal by going back from separate
    // X and Y to one value.
    QCOMPARE(settings.fixture.hub.count(QStringLiteral("SigTouchkey")), 1);
    QVERIFY(Settle());
}

void SettingsControlsTest::pairing()
{
    SettingsPage settings;
    QVERIFY(settings.fixture.Open());
    // Opening the mouse has already logged calls. Without this, the checks for a new start and a
    // new read could be met by the old ones.
    settings.fixture.ClearCallLog();
    // The watch is set before the click, since it has to close the modal dialog while the click is
    // still being handled.
    ModalWatch watch([](QWidget* modal) { modal->close(); }, "Match");
    QTest::mouseClick(settings.Get("pushButton_2"), Qt::LeftButton);
    QVERIFY(watch.Done());
    // Read after the dialog has closed, so it is compared with the path in force at that point.
    const QString path = QString::fromLatin1(g_devicePath.load());
    const auto changed = CallsOf(QStringLiteral("StartUsbChanged"));
    QVERIFY(!changed.isEmpty());
    QVERIFY(changed.last().args.contains(QStringLiteral("600")));
    // The session opens anew on the device's path, and the mouse's data is read again.
    QTRY_VERIFY_WITH_TIMEOUT(FlashDataRead(), 10000);
    const auto started = CallsOf(QStringLiteral("UsbServerC_Start"));
    QVERIFY(!started.isEmpty());
    QVERIFY(started.last().args.contains(path));
    QVERIFY(!CallsOf(QStringLiteral("UsbServer_ReadAllFlashData")).isEmpty());
    QVERIFY(Settle());
}

// Supplies main with an application object, which the widgets need; the moc output follows because
// the test class is declared in this source file.
QTEST_MAIN(SettingsControlsTest)
#include "tst_settings_controls.moc"
