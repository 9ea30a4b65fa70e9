// The fire key and key combination dialogs, and the chooser's fire key, key combination
// and macro categories that open them, against the simulated mouse.

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "WriterPageSupport.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "platform/KeyboardHook.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

using namespace buttontest;

namespace {

QSpinBox* Box(QWidget& dialog, const char* name)
{
    return dialog.findChild<QSpinBox*>(QLatin1String(name));
}

// Types `value` into a spin box as a user does: select all, type, leave.
void Type(QSpinBox* box, int value)
{
    // Selecting everything first makes the digits replace the old value. interpretText() then
    // turns the text into the value without a change of focus. The box may refuse digits on the
    // way, so afterwards it need not hold `value`.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    box->interpretText();
}

// The values the dialog showed when it opened. -1 lies outside both ranges, so a field that still
// holds it means the dialog was never reached.
struct FireAnswer {
    int shownInterval = -1;
    int shownCount = -1;
};

// The next small dialog is the fire key dialog: it notes its presets, types the values
// (when given) and clicks `button`.
void AnswerFireKey(FireAnswer* seen, const char* button, int interval = -1, int count = -1)
{
    // Queued before the click that opens the dialog and run while that click is still being
    // handled. The lambda copies the pointers and not what they point to, so `seen` must live
    // until the dialog has been answered and `button` should be a literal.
    kvtest::AnswerNextActive([=](SmallDialog& dialog) {
        QVERIFY(qobject_cast<FireKey*>(&dialog));
        // Read before anything is typed, so these are the values the page opened the dialog with.
        seen->shownInterval = Box(dialog, "Time")->value();
        seen->shownCount = Box(dialog, "Count")->value();
        // A negative value means the box is left alone. The test is >= 0 and not > 0 because 0 is
        // a real count.
        if (interval >= 0)
            Type(Box(dialog, "Time"), interval);
        if (count >= 0)
            Type(Box(dialog, "Count"), count);
        kvtest::ClickIn(&dialog, button);
    });
}

} // namespace

// Two kinds of test share this class. The dialog tests make their own TestEnvironment and work on
// a FireKey or GroupKey directly; the page tests go through Page(), which opens a simulated
// session on first use. There is no init(), so a dialog test never has a page beside it.
class ButtonKeyDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    // The dialogs alone.
    void fireKeyDialog_data();
    void fireKeyDialog();
    void fireKeyClamps();
    void fireKeyTellsTheRange_data();
    void fireKeyTellsTheRange();
    void groupKeyDialog_data();
    void groupKeyDialog();
    void groupKeyRefusesAFourthPart();
    void groupKeyKeepsEscape();
    void groupKeyCapturesTypedKeys();
    // On the page.
    void fireKeyWrites();
    void fireKeyPresetFromTheRow();
    void fireKeyDoubleClickWritesAtOnce();
    void fireKeyCancelled();
    void fireKeyWithoutRow();
    void fireKeyOffline();
    void combinationWrites();
    void combinationCancelled_data();
    void combinationCancelled();
    void combinationOffline();
    void combinationWithKeypadPlus_data();
    void combinationWithKeypadPlus();
    void macroCategory();
    void macroCategoryWithMacros();

private:
    std::unique_ptr<WriterPage> m_page;
    WriterPage& Page()
    {
        // Built on first use and then kept until cleanup(), so repeated calls in one test give the
        // same page. A failure ends the program through qFatal(), because QVERIFY leaves with a
        // bare return and cannot be used in a function that returns a reference.
        if (!m_page) {
            m_page = std::make_unique<WriterPage>();
            if (!m_page->Open())
                qFatal("session not opened");
        }
        return *m_page;
    }
};

void ButtonKeyDialogsTest::cleanup()
{
    // An answer that was queued but never used would otherwise reply to the first dialog of the
    // next test.
    kvtest::ClearAnswers();
    m_page.reset();
}

// The four ways out of the dialog. The first three actions are object names of buttons; "Escape"
// is a key, and fireKeyDialog() treats it apart.
void ButtonKeyDialogsTest::fireKeyDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << "NewHong" << true;
    QTest::newRow("Cancel") << "NewHong_2" << false;
    QTest::newRow("close") << "CloseButton" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

// The values are typed before each way out, so the rows differ only in whether they are taken
// over: after OK the dialog reports 40 and 0, after Cancel, close or Escape it still reports 10
// and 3, although the boxes were changed.
void ButtonKeyDialogsTest::fireKeyDialog()
{
    QFETCH(QString, action);
    QFETCH(bool, accepted);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    FireKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    QCOMPARE(Box(dialog, "Time")->value(), 10);
    QCOMPARE(Box(dialog, "Count")->value(), 3);
    Type(Box(dialog, "Time"), 40);
    Type(Box(dialog, "Count"), 0);
    if (action == "Escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(action), Qt::LeftButton);
    QCOMPARE(dialog.Accepted, accepted);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.IntervalValue, accepted ? 40 : 10);
    QCOMPARE(dialog.CountValue, accepted ? 0 : 3);
}

// The range is held on both ways in. The setters pull a value to the nearest limit, so 5 becomes
// 10 and 9 becomes 3, and the boxes keep typed values inside 10 to 255 and 0 to 3.
void ButtonKeyDialogsTest::fireKeyClamps()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    FireKey dialog;
    dialog.SetInterval(5);
    dialog.SetCount(9);
    QCOMPARE(Box(dialog, "Time")->value(), 10);
    QCOMPARE(Box(dialog, "Count")->value(), 3);
    KVTEST_SHOW_ACTIVE(&dialog);
    Type(Box(dialog, "Time"), 300); // typed past the top: refused
    Type(Box(dialog, "Count"), 4);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong"), Qt::LeftButton);
    // Only the range is checked, since what is left after a refused digit depends on the digits
    // before it: 30 fits on the way to 300, and the last 0 does not.
    QVERIFY(dialog.IntervalValue >= 10 && dialog.IntervalValue <= 255);
    QVERIFY(dialog.CountValue >= 0 && dialog.CountValue <= 3);
}

void ButtonKeyDialogsTest::fireKeyTellsTheRange_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("tipRange");
    QTest::addColumn<QString>("heldWhenZero");
    // In English the 0 is not left alone at the end of a line.
    QTest::newRow("English") << 0 << "(0 to 3)"
                             << "0\u00a0keeps firing while the key is held";
    QTest::newRow("Simplified Chinese") << 1 << "（0–3）"
                                        << "设为 0 时按住按键一直发送";
    QTest::newRow("Traditional Chinese") << 2 << "（0–3）"
                                         << "設為 0 時按住按鍵持續送出";
}

// A count outside 0 to 3 is refused as it is typed, so the caption over the box names the
// range, and the tip says it too, with what 0 does; both stand whole in their place.
void ButtonKeyDialogsTest::fireKeyTellsTheRange()
{
    QFETCH(int, language);
    QFETCH(QString, tipRange);
    QFETCH(QString, heldWhenZero);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::Options{true, 0, -1}); // the staged language files
    // The index and the signal are both given before the dialog is made, so that it comes up with
    // the chosen language already in force.
    g_languageIndex = language;
    PostMsg::Instance()->EmitSigAllLanguage(language);
    FireKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    const auto* caption = dialog.findChild<QLabel*>("label");
    const auto* tip = dialog.findChild<QLabel*>("label_3");
    const QString range = QStringLiteral("0–3");
    QVERIFY2(caption->text().contains(range), qPrintable(caption->text()));
    QVERIFY2(tip->text().contains(tipRange), qPrintable(tip->text()));
    QVERIFY2(tip->text().contains(heldWhenZero), qPrintable(tip->text()));
    // The caption has to fit on one line, so the width of its text is compared with the width of
    // the label.
    const int captionWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    QVERIFY2(captionWidth <= caption->width(), qPrintable(caption->text() + ": " + QString::number(captionWidth)));
    // The tip may wrap, so its height is what counts: the text is laid out in the label's width,
    // and the height of 0 passed in does not limit the result.
    const QRect wrapped = tip->fontMetrics().boundingRect(QRect(0, 0, tip->width(), 0),
                                                          Qt::AlignHCenter | Qt::TextWordWrap, tip->text());
    // The room from the top of the tip to the top of the OK button. Wrapped text taller than this
    // would run behind the buttons.
    const int aboveButtons = dialog.findChild<QWidget*>("NewHong")->y() - tip->y();
    QVERIFY2(wrapped.height() <= aboveButtons, qPrintable(QString::number(wrapped.height())));
    // The language is global to the program and would stay set for the tests that follow, whose
    // checks compare texts.
    g_languageIndex = 0;
    PostMsg::Instance()->EmitSigAllLanguage(0);
}

void ButtonKeyDialogsTest::groupKeyDialog_data()
{
    QTest::addColumn<QStringList>("modifiers");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+Alt+Del") << QStringList{"Ctrl", "Alt"} << QStringList{"Del"} << "Ctrl+Alt+Del";
    // Win is clicked before Shift, yet the text says Shift+Win+A: the dialog's own order decides,
    // not the order of the clicks.
    QTest::newRow("modifiers in their order") << QStringList{"Win", "Shift"} << QStringList{"A"} << "Shift+Win+A";
    QTest::newRow("Ctrl alone") << QStringList{"Ctrl"} << QStringList{} << "Ctrl";
    // Confirming without a key or modifier is accepted too and gives an empty text.
    QTest::newRow("nothing") << QStringList{} << QStringList{} << "";
    // Three parts are the most the dialog takes. The name "Num+" ends in a plus sign itself, so
    // the text cannot simply be split at the plus signs.
    QTest::newRow("three keys") << QStringList{} << QStringList{"F1", "F2", "Num+"} << "F1+F2+Num+";
}

void ButtonKeyDialogsTest::groupKeyDialog()
{
    QFETCH(QStringList, modifiers);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    GroupKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    // The check box reads "shift" in small letters while the resulting text has "Shift", so the
    // label is not what goes into KeyText.
    QCOMPARE(dialog.findChild<QCheckBox*>("Shift")->text(), QStringLiteral("shift"));
    for (const QString& modifier : modifiers)
        QTest::mouseClick(dialog.findChild<QCheckBox*>(modifier), Qt::LeftButton);
    // The codes just count up from 0x41 so that no two keys share one. They do not belong to the
    // names, F1 for example being sent as 0x41, and the expected text is made from the names.
    int code = 0x41;
    for (const QString& key : keys)
        dialog.KeyDown(code++, key);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong"), Qt::LeftButton);
    QVERIFY(dialog.Accepted);
    QCOMPARE(dialog.KeyText, text);
    QVERIFY(!dialog.isVisible());
}

// Check boxes and keys count together: Shift, Ctrl, A and B make four parts, one too many. The
// refusal drops the typed keys but leaves the boxes checked, so adding C gives exactly three parts
// and is accepted.
void ButtonKeyDialogsTest::groupKeyRefusesAFourthPart()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    GroupKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    QTest::mouseClick(dialog.findChild<QCheckBox*>("Shift"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QCheckBox*>("Ctrl"), Qt::LeftButton);
    dialog.KeyDown(0x41, QStringLiteral("A"));
    dialog.KeyDown(0x42, QStringLiteral("B"));
    QString notice;
    // Queued before the click, because the notice opens while the click is being handled. Its
    // button is named NewHong like the dialog's own OK button.
    kvtest::AnswerNext(QStringLiteral("NewHong"), &notice);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong"), Qt::LeftButton);
    QCOMPARE(notice, QStringLiteral("GroupMaxThree"));
    QVERIFY(!dialog.Accepted);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QLineEdit*>("lineEdit")->text().isEmpty());
    QVERIFY(dialog.findChild<QCheckBox*>("Shift")->isChecked());
    // A shorter combination is taken next.
    dialog.KeyDown(0x43, QStringLiteral("C"));
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong"), Qt::LeftButton);
    QVERIFY(dialog.Accepted);
    QCOMPARE(dialog.KeyText, QStringLiteral("Shift+Ctrl+C"));
}

// Escape does not close this dialog, unlike the fire key dialog, where it cancels. The test has to
// leave through the Cancel button.
void ButtonKeyDialogsTest::groupKeyKeepsEscape()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    GroupKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong_2"), Qt::LeftButton);
    QVERIFY(!dialog.Accepted);
    QVERIFY(!dialog.isVisible());
}

// Keys typed while the dialog is in front become key names; the modifier keys
// themselves come only from the check boxes, and the capture ends with the dialog.
void ButtonKeyDialogsTest::groupKeyCapturesTypedKeys()
{
    kvtest::TestEnvironment env(kvtest::TestEnvironment::ForSession());
    // The keyboard hook asks whether the program is in front. A test run cannot count on that, so
    // the answer is fixed to true, and this is done before a dialog is made.
    platform::SetForegroundProbeForTesting([] { return true; });
    {
        GroupKey dialog;
        KVTEST_SHOW_ACTIVE(&dialog);
        QVERIFY(platform::GroupKeyHook::IsInstalled());
        // The keys are sent to the window, not to a widget in it, as keys from the system would
        // arrive. Of the four, Shift adds nothing and the second A is not repeated, which leaves
        // A+F1.
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_Shift, Qt::Key_F1, Qt::Key_A})
            QTest::keyClick(dialog.windowHandle(), key);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), QStringLiteral("A+F1"));
        QTest::mouseClick(dialog.findChild<QCheckBox*>("Ctrl"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QAbstractButton*>("NewHong"), Qt::LeftButton);
        QVERIFY(dialog.Accepted);
        QCOMPARE(dialog.KeyText, QStringLiteral("Ctrl+A+F1"));
        // Checked while the dialog object still exists: confirming ends the capture, not the
        // destructor.
        QVERIFY(!platform::GroupKeyHook::IsInstalled());
    }
    {
        GroupKey dialog;
        KVTEST_SHOW_ACTIVE(&dialog);
        QVERIFY(platform::GroupKeyHook::IsInstalled());
        // The same holds for a dialog that is closed without being confirmed.
        dialog.close();
        QVERIFY(!platform::GroupKeyHook::IsInstalled());
    }
    // The probe is global, so the fixed answer is taken out again before other tests run.
    platform::SetForegroundProbeForTesting({});
}

void ButtonKeyDialogsTest::fireKeyWrites()
{
    WriterPage& p = Page();
    p.Choose("TopMusic");
    QTest::mouseClick(p.Button("TopMusic"), Qt::LeftButton);
    FireAnswer seen;
    // The answer has to be waiting before the next click, since the dialog is opened and closed
    // within that click.
    AnswerFireKey(&seen, "NewHong", 20, 1);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(seen.shownInterval, 10);
    QCOMPARE(seen.shownCount, 3);
    // TopMusic's assignment is entry 3, although its button is the fifth one made on the page, and
    // Button7's is entry 6. Do not derive the entry from the order of the rows.
    const KeyAssignment stored = p.Stored(3);
    QCOMPARE(int(stored.Type), 4);
    // The interval is stored in Value1 and the count in Value2.
    QCOMPARE(int(stored.Value1), 20);
    QCOMPARE(int(stored.Value2), 1);
    QCOMPARE(p.Button("TopMusic")->text(), p.Button("DPI_6")->text());
    // After a write both stacks are back where idleState() finds them on a new page, so the
    // chooser has closed.
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_9"));
}

// Opens the dialog three times. The first writes 50 and 2 to BackKey; the second shows those
// values and is cancelled; the third, for RightKey, shows 10 and 3 again, so the preset comes from
// the chosen row and not from the last dialog.
void ButtonKeyDialogsTest::fireKeyPresetFromTheRow()
{
    WriterPage& p = Page();
    FireAnswer first;
    p.Choose("BackKey");
    AnswerFireKey(&first, "NewHong", 50, 2);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    // The row now shows the fire key: the dialog opens on its values.
    FireAnswer again;
    AnswerFireKey(&again, "NewHong_2");
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    QCOMPARE(again.shownInterval, 50);
    QCOMPARE(again.shownCount, 2);
    // Another row opens on the defaults.
    p.Choose("RightKey");
    FireAnswer other;
    AnswerFireKey(&other, "NewHong_2");
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    QCOMPARE(other.shownInterval, 10);
    QCOMPARE(other.shownCount, 3);
}

void ButtonKeyDialogsTest::fireKeyDoubleClickWritesAtOnce()
{
    WriterPage& p = Page();
    // Confirms 20 and 1 on one row, so that there are values for the double click to use on
    // another row, Button7.
    p.Choose("BackMusic");
    FireAnswer seen;
    AnswerFireKey(&seen, "NewHong", 20, 1);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    p.Choose("Button7");
    // The double click writes the confirmed values before the dialog opens again.
    kvtest::AnswerNextWith([&p](SmallDialog& dialog) {
        // Read while the dialog is open. The entry already holds 20 and 1, which proves that the
        // write came first and did not wait for an answer.
        const KeyAssignment stored = p.Stored(6);
        QCOMPARE(int(stored.Type), 4);
        QCOMPARE(int(stored.Value1), 20);
        QCOMPARE(int(stored.Value2), 1);
        kvtest::ClickIn(&dialog, "NewHong_2");
    });
    QToolButton* fire = p.Button("DPI_6");
    // A lone double-click event, without the press and release of a first click, so the
    // single-click path does not open a dialog of its own.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, fire->rect().center(), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(fire, &doubleClick);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    // Cancelling the dialog afterwards does not take back what the double click wrote.
    QCOMPARE(int(p.Stored(6).Type), 4);
}

void ButtonKeyDialogsTest::fireKeyCancelled()
{
    WriterPage& p = Page();
    p.Choose("TopMusic");
    QTest::mouseClick(p.Button("TopMusic"), Qt::LeftButton);
    // The whole flash image is kept, so the comparison catches a write to another key or area as
    // well.
    const QByteArray before = p.fixture.MouseFlash();
    const QString label = p.Button("TopMusic")->text();
    FireAnswer seen;
    AnswerFireKey(&seen, "CloseButton", 99, 0);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    QCOMPARE(p.fixture.MouseFlash(), before);
    QCOMPARE(p.Button("TopMusic")->text(), label);
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page_2")); // the chooser stays open
}

// With no row chosen the dialog still opens, on the defaults, but confirming it has no target: the
// flash stays as it was and the page returns to its idle view.
void ButtonKeyDialogsTest::fireKeyWithoutRow()
{
    WriterPage& p = Page();
    const QByteArray before = p.fixture.MouseFlash();
    FireAnswer seen;
    AnswerFireKey(&seen, "NewHong", 30, 2);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    QCOMPARE(seen.shownInterval, 10);
    QCOMPARE(p.fixture.MouseFlash(), before);
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonKeyDialogsTest::fireKeyOffline()
{
    WriterPage& p = Page();
    p.Choose("TopMusic");
    QTest::mouseClick(p.Button("TopMusic"), Qt::LeftButton);
    // The mouse goes offline after the row is chosen, so the chooser is already open. The hub is
    // cleared next so that the signal counts below start from zero.
    p.fixture.SetMouseOnline(false);
    p.fixture.hub.clear();
    const QByteArray before = p.fixture.MouseFlash();
    FireAnswer seen;
    AnswerFireKey(&seen, "NewHong", 30, 2);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    // The queued answer is still there because nothing asked for it. Both stacks nevertheless go
    // back to the idle view.
    QCOMPARE(kvtest::PendingAnswers(), 1); // no dialog
    QCOMPARE(p.fixture.MouseFlash(), before);
    QCOMPARE(p.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_9"));

    // While the page fills itself the dialog opens anyway; the write then fails silently.
    kvtest::ClearAnswers();
    // A global flag, set by hand around the one click and cleared at once so that it does not
    // affect the checks or later tests.
    g_buttonPageRefreshing = true;
    AnswerFireKey(&seen, "NewHong", 30, 2);
    QTest::mouseClick(p.Button("DPI_6"), Qt::LeftButton);
    g_buttonPageRefreshing = false;
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(p.fixture.MouseFlash(), before);
    // No offline signal here, while a failed write from the combination dialog sends one; see
    // combinationOffline().
    QCOMPARE(p.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
}

void ButtonKeyDialogsTest::combinationWrites()
{
    WriterPage& p = Page();
    p.Choose("TopMusic", "VolumeUp_12");
    // The answer steers the dialog as a user would: Ctrl through its check box and A through
    // KeyDown(), the entry point the tests use in place of a real key press.
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        auto& group = static_cast<GroupKey&>(dialog);
        QTest::mouseClick(group.findChild<QCheckBox*>("Ctrl"), Qt::LeftButton);
        group.KeyDown(0x41, QStringLiteral("A"));
        kvtest::ClickIn(&group, "NewHong");
    });
    QTest::mouseClick(p.Button("DPI_8"), Qt::LeftButton);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(int(p.Stored(3).Type), 5);
    // The stored area is 52 bytes long: a 4-byte head and four events of 8 bytes make 36, and the
    // other 16 must be zero.
    QCOMPARE(p.StoredSequence(3), QByteArray::fromHex("04000000"
                                                      "000001000a000000"
                                                      "000104000a000000"
                                                      "010104000a000000"
                                                      "010001000a000000")
                                      + QByteArray(16, '\0'));
    QCOMPARE(p.Button("TopMusic")->text(), QStringLiteral("Ctrl+A"));
    // The key held this function before, so its button must not stay checked beside the new
    // combination.
    QVERIFY(!p.Button("VolumeUp_12")->isChecked());
    // Unlike a confirmed fire key, a confirmed combination leaves the chooser open on the left;
    // the right side goes back to page_9.
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_9"));
}

// In the first row the function sits in a list of its own, so category and function are different
// buttons and page_8 is shown. In the other two the category button is the function itself, and
// the right side stays on page_9.
void ButtonKeyDialogsTest::combinationCancelled_data()
{
    QTest::addColumn<QString>("function"); // what the key holds before the dialog
    QTest::addColumn<QString>("category"); // the chooser's category that shows it
    QTest::addColumn<QString>("list");
    QTest::newRow("DPI lock 200") << "VolumeUp_12"
                                  << "DPI_4"
                                  << "page_8";
    QTest::newRow("report-rate switch") << "DPI_2"
                                        << "DPI_2"
                                        << "page_9";
    QTest::newRow("profile switch") << "DPI_3"
                                    << "DPI_3"
                                    << "page_9";
}

// Cancel writes nothing, and the chooser shows the function the key still holds, not
// "Key combination".
void ButtonKeyDialogsTest::combinationCancelled()
{
    QFETCH(QString, function);
    QFETCH(QString, category);
    QFETCH(QString, list);
    WriterPage& p = Page();
    p.Choose("TopMusic", function);
    const QByteArray before = p.fixture.MouseFlash();
    kvtest::AnswerNext(QStringLiteral("NewHong_2"));
    QTest::mouseClick(p.Button("DPI_8"), Qt::LeftButton);
    QCOMPARE(p.fixture.MouseFlash(), before);
    // The click on DPI_8 checks it as the chosen category, so cancelling has to undo that and
    // check the earlier buttons again, not merely skip the write.
    QVERIFY(!p.Button("DPI_8")->isChecked());
    QVERIFY(p.Button(category)->isChecked());
    QVERIFY(p.Button(function)->isChecked());
    QCOMPARE(p.Current("stackedWidget_2"), list);
}

// The combination dialog opens even with the mouse offline, so the answer is used and the write
// fails afterwards. That failure is reported once, the row keeps its label and the chooser stays
// open. The fire key does not open its dialog in this state.
void ButtonKeyDialogsTest::combinationOffline()
{
    WriterPage& p = Page();
    p.Choose("TopMusic");
    const QString label = p.Button("TopMusic")->text();
    p.fixture.SetMouseOnline(false);
    p.fixture.hub.clear();
    const QByteArray before = p.fixture.MouseFlash();
    kvtest::AnswerNextWith([](SmallDialog& dialog) {
        static_cast<GroupKey&>(dialog).KeyDown(0x41, QStringLiteral("A"));
        kvtest::ClickIn(&dialog, "NewHong");
    });
    QTest::mouseClick(p.Button("DPI_8"), Qt::LeftButton);
    QCOMPARE(p.fixture.MouseFlash(), before);
    QCOMPARE(p.Button("TopMusic")->text(), label);
    QCOMPARE(p.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page_2"));
}

// The expected bytes are 4 plus 8 for each event, and each part of the combination gives two
// events: one key makes 2, Ctrl+Num+ makes 4, and three keys make 6. "Num++A" is the hard case,
// where one plus belongs to a name and the next one separates.
void ButtonKeyDialogsTest::combinationWithKeypadPlus_data()
{
    QTest::addColumn<QStringList>("modifiers");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sequence"); // Count, three zero bytes, the events written
    QTest::newRow("Num+") << QStringList{} << QStringList{"Num+"} << "Num+"
                          << QByteArray::fromHex(
                                 "02000000"
                                 "000157000a000000"
                                 "010157000a000000");
    QTest::newRow("Ctrl+Num+") << QStringList{"Ctrl"} << QStringList{"Num+"} << "Ctrl+Num+"
                               << QByteArray::fromHex(
                                      "04000000"
                                      "000001000a000000"
                                      "000157000a000000"
                                      "010157000a000000"
                                      "010001000a000000");
    QTest::newRow("Num+ then A") << QStringList{} << QStringList{"Num+", "A"} << "Num++A"
                                 << QByteArray::fromHex(
                                        "04000000"
                                        "000157000a000000"
                                        "000104000a000000"
                                        "010104000a000000"
                                        "010157000a000000");
    QTest::newRow("F1+F2+Num+") << QStringList{} << QStringList{"F1", "F2", "Num+"} << "F1+F2+Num+"
                                << QByteArray::fromHex(
                                       "06000000"
                                       "00013a000a000000"
                                       "00013b000a000000"
                                       "000157000a000000"
                                       "010157000a000000"
                                       "01013b000a000000"
                                       "01013a000a000000");
}

// The dialog's text reaches the mouse name by name, and the row reads the same text when
// it is labelled again from the mouse's image.
void ButtonKeyDialogsTest::combinationWithKeypadPlus()
{
    QFETCH(QStringList, modifiers);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QByteArray, sequence);
    WriterPage& p = Page();
    // The key starts with another function, so the combination found afterwards must have been
    // written by this dialog.
    p.Choose("TopMusic", "VolumeUp_12");
    // Capturing by reference works because the dialog is answered before the click below returns,
    // while the fetched columns are still in scope.
    kvtest::AnswerNextActive([&](SmallDialog& dialog) {
        auto& group = static_cast<GroupKey&>(dialog);
        for (const QString& modifier : modifiers)
            QTest::mouseClick(group.findChild<QCheckBox*>(modifier), Qt::LeftButton);
        int code = 0x41;
        for (const QString& key : keys)
            group.KeyDown(code++, key);
        kvtest::ClickIn(&group, "NewHong");
    });
    QTest::mouseClick(p.Button("DPI_8"), Qt::LeftButton);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(int(p.Stored(3).Type), 5);
    // The area is filled up to 52 bytes with zeros: 20 bytes for Num+ leave 32 to fill, and the 52
    // bytes of F1+F2+Num+ leave none, so three parts use the area completely.
    QCOMPARE(p.StoredSequence(3), sequence + QByteArray(52 - sequence.size(), '\0'));
    QCOMPARE(p.Button("TopMusic")->text(), text);

    // Emptied so that the label cannot pass by having kept its text from the dialog; it has to be
    // made again from the stored bytes.
    p.Button("TopMusic")->setText(QString());
    const FlashDataMap image = p.fixture.MouseRecord();
    // The lambda holds its own copy of the image and so does not depend on the local variable.
    EmitFromReportThread([image] { PostMsg::Instance()->EmitSigUpDataLightUIButton(image); });
    QCOMPARE(p.Button("TopMusic")->text(), text);
}

// With no macro there is nothing to bind, so a click on the category shows a notice and must not
// leave the category checked. RightKey's own function, RightKey_3, is checked again as before the
// click.
void ButtonKeyDialogsTest::macroCategory()
{
    WriterPage& p = Page();
    // No macro files in the private folders: the notice, and the debounce panel on the right.
    p.Choose("RightKey");
    QTest::mouseClick(p.Button("RightKey"), Qt::LeftButton);
    QString notice;
    kvtest::AnswerNext(QStringLiteral("NewHong"), &notice);
    QTest::mouseClick(p.Button("DPI_10"), Qt::LeftButton);
    QCOMPARE(notice, QStringLiteral("MakeMacro"));
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page_2"));
    // No macro was bound: the chooser shows the key's own function, not the macro category.
    QVERIFY(!p.Button("DPI_10")->isChecked());
    QVERIFY(p.Button("RightKey_3")->isChecked());
}

void ButtonKeyDialogsTest::macroCategoryWithMacros()
{
    // Made here and not through Page(), which would build the page without a macro. The name is
    // passed before Open() so that the macro is there when the page looks for it.
    m_page = std::make_unique<WriterPage>(QStringList{"Burst"});
    QVERIFY(m_page->Open());
    WriterPage& p = *m_page;
    p.Choose("RightKey");
    QTest::mouseClick(p.Button("RightKey"), Qt::LeftButton);
    QTest::mouseClick(p.Button("DPI_10"), Qt::LeftButton);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    // With a macro present the category opens page_5 on the right, where macroCategory() ends on
    // page_9. No answer is queued, since no notice is expected.
    QCOMPARE(p.Current("stackedWidget_2"), QStringLiteral("page_5"));
    QCOMPARE(p.Current("stackedWidget"), QStringLiteral("page_2"));
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below it because the test class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(ButtonKeyDialogsTest)
#include "tst_buttons_keydialogs.moc"
