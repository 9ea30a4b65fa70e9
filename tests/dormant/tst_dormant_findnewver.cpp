// The new-firmware notice: its texts in the current language and after a language
// change, its look, its font scaling, and how it closes.

#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "dormant/FindNewVer.h"
#include "language/LanguageTables.h"
#include "platform/FixedScreenMetrics.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {
// Compares the three texts the dialog shows with the same entries of the language tables, first as
// built and then after a language signal, so no wording is repeated here. The other tests check
// the widgets' style sheets, fonts under a replaced screen metric, and both ways of closing. Each
// test makes its own environment before the dialog, and widgets are found by object name.
struct Texts {
    QString message, ok, noApear;
};
// Looks the texts up in three different tables: the message under update, the button under common
// and the check box under home.
Texts TextsOf(int index)
{
    return {LanguageText(g_langMouseUpdate, index, QStringLiteral("UpgradeTips")),
            LanguageText(g_langMouseCommon, index, QStringLiteral("OK")),
            LanguageText(g_langMouseHome, index, QStringLiteral("NoApear"))};
}
// The lookups are not checked for null, so renaming one of these widgets in the dialog crashes the
// test instead of failing it.
Texts Shown(const FindNewVer& dialog)
{
    return {dialog.findChild<QLabel*>("label")->text(), dialog.findChild<QToolButton*>("NewHong")->text(),
            dialog.findChild<QCheckBox*>("NoApear")->text()};
}
} // namespace

class TstDormantFindNewVer : public QObject {
    Q_OBJECT
private slots:
    void textsFollowTheLanguage();
    void look();
    void fontsScaledForTheScreen();
    void buttonsOnlyClose_data();
    void buttonsOnlyClose();
};

void TstDormantFindNewVer::textsFollowTheLanguage()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForHome());
    // Set before the dialog is built, because the dialog takes its first texts during
    // construction.
    g_languageIndex = 0;
    FindNewVer dialog;
    const Texts english = TextsOf(0), chinese = TextsOf(1);
    // If a key were missing from the tables, two empty texts could compare equal and the checks
    // below would prove nothing.
    QVERIFY(!english.message.isEmpty() && !english.ok.isEmpty() && !english.noApear.isEmpty());
    // The message and the check box text must differ between the languages, or the change below
    // could not be seen. The OK text is not held to that.
    QVERIFY(english.message != chinese.message && english.noApear != chinese.noApear);
    QCOMPARE(Shown(dialog).message, english.message);
    QCOMPARE(Shown(dialog).ok, english.ok);
    QCOMPARE(Shown(dialog).noApear, english.noApear);

    // The new index travels with the signal; the test leaves g_languageIndex alone.
    PostMsg::Instance()->EmitSigAllLanguage(1);
    QCOMPARE(Shown(dialog).message, chinese.message);
    QCOMPARE(Shown(dialog).ok, chinese.ok);
    QCOMPARE(Shown(dialog).noApear, chinese.noApear);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
}

void TstDormantFindNewVer::look()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForHome());
    FindNewVer dialog;
    // Masked, so the dialog may carry other window flags as well.
    QCOMPARE(int(dialog.windowFlags() & 0x6C12), 0x6C12); // sub-window, no frame, bypassing the window manager
    QCOMPARE(dialog.size(), QSize(300, 140));
    dialog.show();
    QVERIFY(dialog.findChild<QFrame*>("SameMacroA")->styleSheet().contains("WarningDialog/BackGround.png"));
    QVERIFY(dialog.findChild<QToolButton*>("NewHong")->styleSheet().contains("WarningDialog/Confirm.png"));
    QVERIFY(dialog.findChild<QToolButton*>("NewHong")->styleSheet().contains("ConfirmClick.png"));
    QVERIFY(dialog.findChild<QToolButton*>("CloseButton")->styleSheet().contains("WarningDialog/CloseHover.png"));
    QVERIFY(dialog.findChild<QLabel*>("label")->wordWrap());
}

void TstDormantFindNewVer::fontsScaledForTheScreen()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForHome());
    platform::FixedScreenMetrics screen(144);
    // Must be in place before the dialog is built, since the font sizes are settled in its
    // constructor.
    platform::ScreenMetrics::setInstanceForTesting(&screen);
    FindNewVer dialog;
    // Taken back before the first check: a failing QVERIFY returns at once and would leave the
    // global pointer aimed at a local object.
    platform::ScreenMetrics::setInstanceForTesting(nullptr);
    // At 144 dots per inch, 11 points become 11 * 96 / 144, about 7.33, so the text keeps the
    // pixel height it has at 96.
    QVERIFY(qAbs(dialog.findChild<QLabel*>("label")->font().pointSizeF() - 11.0 * 96 / 144) < 1e-4);
    QVERIFY(qAbs(dialog.findChild<QToolButton*>("NewHong")->font().pointSizeF() - 11.0 * 96 / 144) < 1e-4);
}

void TstDormantFindNewVer::buttonsOnlyClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "NewHong";
    QTest::newRow("close") << "CloseButton";
}

void TstDormantFindNewVer::buttonsOnlyClose()
{
    QFETCH(QString, button);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForHome());
    FindNewVer dialog;
    dialog.show();
    auto* noApear = dialog.findChild<QCheckBox*>("NoApear");
    QTest::mouseClick(noApear, Qt::LeftButton);
    QVERIFY(noApear->isChecked());
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Closing only hides the dialog, and the tick is still there to be read, whichever button was
    // used.
    QVERIFY(noApear->isChecked());
}

QTEST_MAIN(TstDormantFindNewVer)
#include "tst_dormant_findnewver.moc"
