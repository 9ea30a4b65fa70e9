// The firmware dialog's views, its buttons and its texts.

#include "HubRecorder.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/settings/UpDateRepair.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

using namespace kvtest;

namespace {

// Expected texts come from the language tables at index 0 instead of literals, so a reworded
// translation leaves the tests valid while a wrong key in the dialog still shows.
QString Home(const char* key)
{
    return LanguageText(g_langMouseHome, 0, QLatin1String(key));
}
QString Update(const char* key)
{
    return LanguageText(g_langMouseUpdate, 0, QLatin1String(key));
}
QString Common(const char* key)
{
    return LanguageText(g_langMouseCommon, 0, QLatin1String(key));
}

// What the user sees: "confirm|cancel|close|message|bar", each "-" when hidden,
// otherwise its text (buttons with "*" when disabled), the bar by its value.
QString Look(UpDateRepair& dialog)
{
    // isHidden() reports an explicit hide even while the parent is off screen. views() never shows
    // its dialog, so isVisible() would be false there for each button.
    const auto button = [&dialog](const char* name) {
        auto* b = dialog.findChild<QToolButton*>(QLatin1String(name));
        if (b->isHidden())
            return QStringLiteral("-");
        return b->text() + (b->isEnabled() ? QString() : QStringLiteral("*"));
    };
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("ToolText_2"));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar_2"));
    // An enabled button without a caption gives an empty field. So "-|-||-|-" reads: confirm and
    // cancel hidden, close shown and enabled, message and bar hidden.
    return QStringList{button("NewHong_2"), button("NewHong"), button("CloseButton"),
                       message->isHidden() ? QStringLiteral("-") : message->text(),
                       bar->isHidden() ? QStringLiteral("-") : QString::number(bar->value())}
        .join(QLatin1Char('|'));
}

} // namespace

class RepairDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void construction();
    void views_data();
    void views();
    void closing_data();
    void closing();
    void confirm();
    void languageChangesTheNoticeAtOnce();
    void sharedTextsFitUpdateAndRepair();

private:
    void Progress(UpDateRepair& dialog, int value, int kind);
    TestEnvironment m_env{TestEnvironment::ForHome()};
    // Lives as long as the test object, across test functions and data rows, so init() empties it
    // before each of them.
    HubRecorder m_hub{QStringList{"SigSetNewVer", "SigUpdateStart", "SigChangeMainDialog"}};
};

void RepairDialogTest::init()
{
    m_hub.clear();
}

void RepairDialogTest::cleanup()
{
    // Runs after a failed row too, when the test function has already returned early. A
    // g_repairBusy left true would keep the next dialog from closing.
    g_sessionActive = 0;
    g_repairBusy = false;
}

// Calls the slot by name, in the same thread, so the view has changed when this returns. The kind
// picks the view; the value reaches the bar with kind 0, while kind 2 puts 100 there whatever is
// passed. A failing check in here ends only this helper, not the calling test.
void RepairDialogTest::Progress(UpDateRepair& dialog, int value, int kind)
{
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SlotProgress", Q_ARG(int, value), Q_ARG(int, kind)));
}

void RepairDialogTest::construction()
{
    UpDateRepair dialog;
    QCOMPARE(dialog.size(), QSize(460, 289));
    QCOMPARE(Look(dialog), QStringLiteral("-|-||-|-"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ToolText"))->text(), Home("WarnUpdate"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void RepairDialogTest::views_data()
{
    // Steps separated by spaces and run in order by views(): a view's name, "repair:result" for
    // the automatic repair's end, or "value:kind" for a progress report.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("look");
    const QString start = Update("DialogUpgradeStart");
    const QString cancel = Common("Cancel");
    // The cancel button's caption in the form, kept until the reset or the ready view.
    const QString formCancel = QStringLiteral("取消");
    const QString ok = Common("OK");
    const QString fail = Update("DialogUpgradeFail");
    const QString success = Update("DialogUpgradeSuccess");
    const auto look = [](const QStringList& parts) { return parts.join(QLatin1Char('|')); };
    QTest::newRow("reset") << "reset" << look({start, cancel, "", "", "-"});
    QTest::newRow("ready") << "ready" << look({start, cancel, "", Home("ReadyUpdate"), "-"});
    QTest::newRow("error") << "error" << look({ok, formCancel, "", "message", "-"});
    QTest::newRow("error after reset") << "reset error" << look({ok, cancel, "", "message", "-"});
    // While a flash runs the user has no way out: confirm and cancel are hidden and close is
    // disabled.
    QTest::newRow("running") << "running" << look({"-", "-", "*", Home("WarnUpdate"), "0"});
    QTest::newRow("progress 37") << "running 37:0" << look({"-", "-", "*", Home("WarnUpdate"), "37"});
    // The failure view leaves the bar where the flash stopped, here at 37, and enables the close
    // button again.
    QTest::newRow("failed") << "running 37:0 0:1" << look({ok, formCancel, "", fail, "37"});
    // The report carries value 0, yet the bar has to end at 100; closing_data() shows that closing
    // at 100 raises a different signal than closing at 40.
    QTest::newRow("done") << "running 37:0 0:2" << look({ok, formCancel, "", success, "100"});
    QTest::newRow("done after ready") << "ready running 37:0 0:2" << look({ok, cancel, "", success, "100"});
    // Kind 3 takes away only the cancel button and leaves the rest of the ready view alone.
    QTest::newRow("cancel hidden") << "ready 0:3" << look({start, "-", "", Home("ReadyUpdate"), "-"});
    QTest::newRow("cancel hidden, bar 0") << "running 37:0 0:4" << look({"-", "-", "*", Home("WarnUpdate"), "0"});
    // Kind 5 puts the bar at 50 although the value passed is 0.
    QTest::newRow("wrong mouse") << "running 0:5" << look({ok, formCancel, "", fail, "50"});
    // Kind 6 hides confirm but enables cancel and close again, which is why closing() uses it.
    QTest::newRow("failure kept open") << "running 0:6" << look({"-", formCancel, "", fail, "0"});
    QTest::newRow("other kind changes nothing") << "ready 0:9" << look({start, cancel, "", Home("ReadyUpdate"), "-"});
    // After a successful automatic repair both remaining buttons are disabled, so the dialog
    // cannot be left by them in this view.
    QTest::newRow("repair success") << "running repair:0" << look({"-", formCancel + "*", "*", success, "0"});
    // A result other than 0 gives the failure view. No running view came before it, so the bar
    // stays hidden.
    QTest::newRow("repair failure") << "ready repair:3" << look({ok, cancel, "", fail, "-"});
}

void RepairDialogTest::views()
{
    QFETCH(QString, operation);
    QFETCH(QString, look);
    // From a dialog just made: a notice or a flash's end may be the first view it shows
    // (the Space key's automatic repair), and the cancel button then has the form's own text.
    UpDateRepair dialog;
    for (const QString& step : operation.split(QLatin1Char(' '))) {
        if (step == QLatin1String("reset"))
            dialog.ResetView();
        else if (step == QLatin1String("ready"))
            dialog.ShowRepairReady();
        else if (step == QLatin1String("running"))
            dialog.ShowRepairRunning();
        else if (step == QLatin1String("error")) {
            dialog.SetMessageText(QStringLiteral("message"));
            dialog.ShowRepairError();
        } else if (step.startsWith(QLatin1String("repair:"))) {
            // mid(7) skips the seven characters of "repair:", so "repair:3" calls the slot with 3.
            QVERIFY(QMetaObject::invokeMethod(&dialog, "SlotAutoRepair", Q_ARG(int, step.mid(7).toInt())));
        } else {
            // What is left is a progress report: "37:0" becomes value 37 and kind 0.
            const QStringList numbers = step.split(QLatin1Char(':'));
            Progress(dialog, numbers.at(0).toInt(), numbers.at(1).toInt());
        }
    }
    QCOMPARE(Look(dialog), look);
    // The message line is red in every view, whatever it says.
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("ToolText_2"));
    // The dialog is never shown here, so nothing has polished the label yet; a style sheet's
    // colour reaches the palette only with polishing.
    message->ensurePolished();
    QCOMPARE(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // QAbstractButton::setText() replaces or clears the button's shortcut. The views change
    // captions, so Return and Escape are checked after the steps, not just after construction.
    QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("NewHong_2"))->shortcut(), QKeySequence(Qt::Key_Return));
    QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("NewHong"))->shortcut(), QKeySequence(Qt::Key_Escape));
}

void RepairDialogTest::closing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("barValue"); // -1: bar hidden
    QTest::addColumn<int>("session");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("closed");
    for (const char* button : {"CloseButton", "NewHong"}) {
        const QString b = QLatin1String(button);
        // The bar's value decides what closing reports: 100 raises SigSetNewVer, 40 raises
        // SigChangeMainDialog(0) with a session and nothing without one.
        QTest::addRow("%s at 100", button) << b << 100 << 1 << false << QStringList{"SigSetNewVer"} << true;
        QTest::addRow("%s at 40 with the device pages", button)
            << b << 40 << 1 << false << QStringList{"SigChangeMainDialog(0)"} << true;
        QTest::addRow("%s at 40 on the home page", button) << b << 40 << 0 << false << QStringList{} << true;
        QTest::addRow("%s without bar", button) << b << -1 << 1 << false << QStringList{} << true;
        // A running repair refuses the close altogether: no signal, and the dialog stays open.
        QTest::addRow("%s while a repair flashes", button) << b << 40 << 1 << true << QStringList{} << false;
    }
}

void RepairDialogTest::closing()
{
    QFETCH(QString, button);
    QFETCH(int, barValue);
    QFETCH(int, session);
    QFETCH(bool, busy);
    QFETCH(QStringList, events);
    QFETCH(bool, closed);
    UpDateRepair dialog;
    dialog.ResetView();
    // With -1 the running view is skipped, so the bar stays hidden as ResetView() left it.
    if (barValue >= 0) {
        dialog.ShowRepairRunning();
        Progress(dialog, barValue, 0);
        // The running view disables close, and click() does nothing on a disabled button. Kind 6
        // keeps the bar's value, so the row for 100 still closes at 100.
        Progress(dialog, 0, 6); // a view that leaves the buttons enabled
    }
    // Without this the dialog would be invisible from the start, and the rows that expect it
    // closed would pass without any closing.
    dialog.show();
    g_sessionActive = session;
    g_repairBusy = busy;
    dialog.findChild<QToolButton*>(button)->click();
    QCOMPARE(m_hub.events, events);
    QCOMPARE(dialog.isVisible(), !closed);
}

// Takes one dialog through the confirm button's roles: start in the ready view, plain close in the
// error view, close with a report after a flash. The order matters, as the session set midway
// stays active to the end.
void RepairDialogTest::confirm()
{
    UpDateRepair dialog;
    dialog.ResetView();
    dialog.ShowRepairReady();
    dialog.show();
    auto* confirm = dialog.findChild<QToolButton*>(QStringLiteral("NewHong_2"));
    // Ready view on the home page: the repair's business; nothing is asked of the page.
    confirm->click();
    QVERIFY(m_hub.events.isEmpty());
    g_sessionActive = 1;
    confirm->click();
    QCOMPARE(m_hub.events, QStringList{"SigUpdateStart"});
    QVERIFY(dialog.isVisible());
    // With the OK caption it only closes.
    m_hub.clear();
    // The session is still active here, so the missing signal comes from the view and not from the
    // home page.
    dialog.SetMessageText(QStringLiteral("message"));
    dialog.ShowRepairError();
    confirm->click();
    QVERIFY(m_hub.events.isEmpty());
    QVERIFY(!dialog.isVisible());
    // Progress bar shown and no repair flashing: confirm closes as close does.
    dialog.show();
    dialog.ShowRepairRunning();
    // Kind 2 sets the bar to 100, so the signal expected below is the one closing() expects at
    // 100.
    Progress(dialog, 0, 2);
    confirm->click();
    QCOMPARE(m_hub.events, QStringList{"SigSetNewVer"});
    QVERIFY(!dialog.isVisible());
}

void RepairDialogTest::languageChangesTheNoticeAtOnce()
{
    UpDateRepair dialog;
    dialog.SetMessageText(QStringLiteral("message"));
    dialog.ShowRepairError();
    // The cancel button keeps its form caption until a view gives it the language's.
    QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("NewHong"))->text(), QStringLiteral("取消"));
    // Takes a second language if the table has one; with index 0 the notice would read the same
    // before and after the change.
    const int other = g_langMouseHome.size() > 1 ? 1 : 0;
    PostMsg::Instance()->EmitSigAllLanguage(other);
    // Compared without running the event loop: the notice must change within the emit call, while
    // the message set by the caller stays untranslated.
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ToolText"))->text(),
             LanguageText(g_langMouseHome, other, QStringLiteral("WarnUpdate")));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ToolText_2"))->text(), QStringLiteral("message"));
}

// The notice label and the ready text stand in the update's views and in the repair's
// alike: in no language do they speak of one of the two.
void RepairDialogTest::sharedTextsFitUpdateAndRepair()
{
    static const QRegularExpression eitherRoad(QStringLiteral("update|repair|更新|升级|升級|修复|修復"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The pattern knows only certain words, so a table with another number of languages stops here
    // before its texts are searched with it.
    QCOMPARE(g_langMouseHome.size(), 3);
    for (int index = 0; index < g_langMouseHome.size(); ++index) {
        for (const char* key : {"WarnUpdate", "ReadyUpdate"}) {
            const QString text = LanguageText(g_langMouseHome, index, QLatin1String(key));
            // An empty text would match nothing and pass, so it is ruled out first.
            QVERIFY2(!text.isEmpty() && !eitherRoad.match(text).hasMatch(),
                     qPrintable(QStringLiteral("%1 of language %2: %3").arg(QLatin1String(key)).arg(index).arg(text)));
        }
    }
}

// Creates the application before the test object, so the environment and recorder members are
// built with it in place.
QTEST_MAIN(RepairDialogTest)
#include "tst_settings_repairdialog.moc"
