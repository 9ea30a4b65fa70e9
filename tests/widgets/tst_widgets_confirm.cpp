// The confirm dialogs and the DPI value dialog: their answers (Accepted) for
// every way of ending them, and their texts in two languages.

#include "DialogTestSupport.h"

#include "DialogAnswers.h"

#include "device/PostMsg.h"
#include "widgets/AddDpiValue.h"
#include "widgets/ContainReset.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/RePair.h"

#include <QFrame>
#include <QSpinBox>
#include <memory>

namespace {

// Turns the dialog name of a data row into the dialog itself. The result is held as the common
// base, so the tests can show it, act on it and read Accepted without knowing which one they have.
// A name that is not listed gives null, and the tests use the result unchecked, so a new dialog
// needs its branch here before a row names it.
std::unique_ptr<ConfirmDialog> MakeConfirm(const QString& name)
{
    if (name == "ContainReset")
        return std::make_unique<ContainReset>();
    if (name == "RePair")
        return std::make_unique<RePair>();
    if (name == "DeleteConfirm")
        return std::make_unique<DeleteConfirm>();
    if (name == "AddDpiValue")
        return std::make_unique<AddDpiValue>();
    return nullptr;
}

// Performs one user action on the dialog: a button's object name, or a key.
void Perform(QDialog& dialog, const QString& action)
{
    // The three key names are matched first, and any other string is looked up as a button's
    // object name, so a row must name a button that the dialog really has. Return and Enter are
    // different keys to Qt: the main one is sent as Key_Return, the keypad one as Key_Enter with
    // the keypad modifier, and a shortcut for one does not answer the other.
    if (action == "Escape")
        PressKey(dialog, Qt::Key_Escape);
    else if (action == "Return")
        PressKey(dialog, Qt::Key_Return);
    else if (action == "Enter")
        PressKey(dialog, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::mouseClick(Button(dialog, action), Qt::LeftButton);
}

} // namespace

// Most tests here are driven by rows: a row names a dialog and an action, MakeConfirm builds the
// one, Perform does the other, and the test then reads Accepted. That field carries the answer,
// because exec() returns Rejected for these dialogs even after a confirmation.
class WidgetsConfirmTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and before every data row. The reload matters
    // because one test removes a key from the tables and another switches the language, and
    // neither change may reach the next test.
    void init()
    {
        LoadDialogTexts();
        g_languageIndex = 0;
    }

    // The columns "closes" and "accepted" are separate because an unanswered dialog and a refused
    // one both leave Accepted false; only "closes" tells them apart.
    void answers_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("ContainReset OK") << "ContainReset"
                                         << "OK" << true << true;
        QTest::newRow("ContainReset Cancel") << "ContainReset"
                                             << "Cancel" << true << false;
        QTest::newRow("ContainReset close") << "ContainReset"
                                            << "CloseButton" << true << false;
        QTest::newRow("ContainReset Escape") << "ContainReset"
                                             << "Escape" << true << false;
        QTest::newRow("ContainReset Return") << "ContainReset"
                                             << "Return" << true << true;
        // The dialog takes Return as a confirmation but not the keypad's Enter, so this row
        // expects it to stay open and unanswered.
        QTest::newRow("ContainReset keypad Enter does nothing") << "ContainReset"
                                                                << "Enter" << false << false;

        QTest::newRow("RePair OK") << "RePair"
                                   << "OK" << true << true;
        QTest::newRow("RePair Cancel") << "RePair"
                                       << "Cancel" << true << false;
        QTest::newRow("RePair close") << "RePair"
                                      << "CloseButton" << true << false;
        QTest::newRow("RePair Escape") << "RePair"
                                       << "Escape" << true << false;
        // Unlike ContainReset, this question cannot be confirmed by Return; only its OK button
        // gives the answer true.
        QTest::newRow("RePair Return does nothing") << "RePair"
                                                    << "Return" << false << false;
        QTest::newRow("RePair keypad Enter does nothing") << "RePair"
                                                          << "Enter" << false << false;

        // The confirming button of this dialog has the object name NewHong, not OK; the name in
        // the row has to be the object name, whatever text the button shows.
        QTest::newRow("DeleteConfirm OK") << "DeleteConfirm"
                                          << "NewHong" << true << true;
        QTest::newRow("DeleteConfirm close") << "DeleteConfirm"
                                             << "CloseButton" << true << false;
        QTest::newRow("DeleteConfirm Escape") << "DeleteConfirm"
                                              << "Escape" << true << false;
        QTest::newRow("DeleteConfirm Return does nothing") << "DeleteConfirm"
                                                           << "Return" << false << false;

        QTest::newRow("AddDpiValue OK") << "AddDpiValue"
                                        << "NewHong" << true << true;
        QTest::newRow("AddDpiValue Return") << "AddDpiValue"
                                            << "Return" << true << true;
        // This is the only one of the four dialogs that expects both Return and the keypad's Enter
        // to confirm, which suits a number typed on the keypad.
        QTest::newRow("AddDpiValue keypad Enter") << "AddDpiValue"
                                                  << "Enter" << true << true;
        QTest::newRow("AddDpiValue close") << "AddDpiValue"
                                           << "CloseButton" << true << false;
        // Escape closes the three other dialogs but must leave this one open, with Accepted still
        // false.
        QTest::newRow("AddDpiValue Escape stays open") << "AddDpiValue"
                                                       << "Escape" << false << false;
    }

    void answers()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, action);
        QFETCH(bool, closes);
        QFETCH(bool, accepted);
        auto d = MakeConfirm(dialog);
        // Checked before the action, so that a true value further down can only come from the
        // action.
        QCOMPARE(d->Accepted, false);
        // The dialog has to be shown and active before Perform: PressKey sends its key to the
        // native window, which exists only once the dialog is shown, and the key then goes to the
        // widget with the focus.
        KVTEST_SHOW_ACTIVE(d.get());
        Perform(*d, action);
        // A closing row returns as soon as the dialog is hidden, while a row that stays open waits
        // the full 200 ms. That is longer than the 100 ms a button takes to click itself after a
        // shortcut, so a late close is still noticed.
        QCOMPARE(ClosesAfterInput(*d, closes), closes);
        // Read only after the wait, because a shortcut sets the answer when the delayed click
        // happens and not when the key arrives.
        QCOMPARE(d->Accepted, accepted);
    }

    // These rows also serve the queued-answer test below, so a dialog added here is checked in
    // both.
    void exec_is_rejected_whatever_the_answer_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("ContainReset") << "ContainReset"
                                      << "OK";
        QTest::newRow("RePair") << "RePair"
                                << "OK";
        QTest::newRow("DeleteConfirm") << "DeleteConfirm"
                                       << "NewHong";
        QTest::newRow("AddDpiValue") << "AddDpiValue"
                                     << "NewHong";
    }

    void exec_is_rejected_whatever_the_answer()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, confirm);
        auto d = MakeConfirm(dialog);
        // ExecWhile returns -1 when its time limit had to end the dialog, while Rejected is 0. The
        // comparison therefore also proves that the button itself ended exec().
        QCOMPARE(ExecWhile(*d, [&] { Perform(*d, confirm); }), int(QDialog::Rejected));
        // The dialog was confirmed although exec() returned Rejected, so code that opens it must
        // look at Accepted and not at the result of exec().
        QVERIFY(d->Accepted);
    }

    // The test seam of the frame: a queued answer is taken by the next exec(), which
    // returns at once without showing the dialog; the answer's button does what it does.
    void queued_answer_ends_exec_at_once_data() { exec_is_rejected_whatever_the_answer_data(); }

    void queued_answer_ends_exec_at_once()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, confirm);
        // Both answers are tried on a fresh dialog each, since Accepted keeps its value once set:
        // first the confirming button, then CloseButton, which must leave it false.
        for (const bool accept : {true, false}) {
            auto d = MakeConfirm(dialog);
            QString seen;
            kvtest::AnswerNext(accept ? confirm : QStringLiteral("CloseButton"), &seen);
            QCOMPARE(kvtest::PendingAnswers(), 1);
            QCOMPARE(d->exec(), int(QDialog::Rejected));
            // The seam reports which dialog took the answer; the expected text is the same name
            // that MakeConfirm was given.
            QCOMPARE(seen, dialog);
            QCOMPARE(d->Accepted, accept);
            QVERIFY(!d->isVisible());
            // The count goes from 1 to 0, so one exec() uses up one answer and nothing is left
            // over for a dialog opened later.
            QCOMPARE(kvtest::PendingAnswers(), 0);
        }
        // No answer queued: exec() runs its own loop as in the program.
        auto d = MakeConfirm(dialog);
        QCOMPARE(ExecWhile(*d, [&] { Perform(*d, confirm); }), int(QDialog::Rejected));
        QVERIFY(d->Accepted);
    }

    // A row can leave "refuse" empty when there is no second button to check; the test then skips
    // both of its comparisons.
    void texts_follow_the_language_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("ContainReset") << "ContainReset"
                                      << "OK"
                                      << "Cancel"
                                      << "Restore defaults?"
                                      << "恢复默认？";
        QTest::newRow("RePair") << "RePair"
                                << "OK"
                                << "Cancel"
                                << "Pair again?"
                                << "重新配对？";
        QTest::newRow("DeleteConfirm") << "DeleteConfirm"
                                       << "NewHong"
                                       << ""
                                       << "Delete macro?"
                                       << "删除宏？";
        // LabelText gives an empty text when the dialog has no child called "label", so both
        // languages expect nothing here. The texts of the two buttons are still checked, even
        // though NewHong_2 is a hidden button.
        QTest::newRow("AddDpiValue has no label") << "AddDpiValue"
                                                  << "NewHong"
                                                  << "NewHong_2"
                                                  << ""
                                                  << "";
    }

    void texts_follow_the_language()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, confirm);
        QFETCH(QString, refuse);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        auto d = MakeConfirm(dialog);
        QCOMPARE(LabelText(*d), english);
        QCOMPARE(ButtonText(*d, confirm), QStringLiteral("OK"));
        if (!refuse.isEmpty())
            QCOMPARE(ButtonText(*d, refuse), QStringLiteral("Cancel"));
        // The language changes while the dialog is already built, and the texts are compared with
        // no turn of the event loop in between. The dialog must therefore update its label and
        // buttons within this call.
        PostMsg::Instance()->EmitSigAllLanguage(1);
        QCOMPARE(LabelText(*d), chinese);
        QCOMPARE(ButtonText(*d, confirm), QStringLiteral("确定"));
        if (!refuse.isEmpty())
            QCOMPARE(ButtonText(*d, refuse), QStringLiteral("取消"));
    }

    // The question normally comes from the language table, but the opener can put its own in place
    // of it.
    void reset_question_takes_the_opener_text()
    {
        ContainReset dialog;
        dialog.SetLabelText("Update the receiver?");
        QCOMPARE(LabelText(dialog), QStringLiteral("Update the receiver?"));
        // Index 0 is the current language, so the next dialog finds no text for its question. It
        // must then show an empty label, not the key; init() puts the entry back for the next
        // test.
        g_langMouseSettings[0].remove("DialogRestore");
        ContainReset empty;
        QCOMPARE(LabelText(empty), QString());
    }

    // The two sheets are compared whole, then the end of one is checked, so both buttons must
    // finish on the same picture rule. A sheet rule added to only one of them fails here.
    void both_buttons_wear_the_ok_picture()
    {
        RePair dialog;
        QCOMPARE(Button(dialog, "OK")->styleSheet(), Button(dialog, "Cancel")->styleSheet());
        QVERIFY(Button(dialog, "Cancel")->styleSheet().endsWith("ConfirmClick.png); }"));
        QCOMPARE(dialog.findChild<QFrame*>("RePairA")->geometry(), QRect(0, 0, 300, 140));
    }

    // Pins what an opener gets without calling SetRange or SetValue: 10 to 32000 in steps of 10,
    // starting at 10.
    void dpi_value_defaults()
    {
        AddDpiValue dialog;
        auto* spin = dialog.findChild<QSpinBox*>("spinBox");
        QCOMPARE(spin->minimum(), 10);
        QCOMPARE(spin->maximum(), 32000);
        QCOMPARE(spin->singleStep(), 10);
        QCOMPARE(spin->value(), 10);
        // The spin box already shows 10, but DpiValue is still 0: the field is the result of a
        // confirmation, not a copy of what is displayed.
        QCOMPARE(dialog.DpiValue, 0);
        QVERIFY(Button(dialog, "NewHong_2")->isHidden());
        QVERIFY(spin->styleSheet().startsWith("QSpinBox{color: rgb(255,255,255;);"));
        QVERIFY(spin->styleSheet().contains("background-color: transparent;")); // light text stays readable
        QVERIFY(dialog.findChild<QFrame*>("AddDpiValueA")->styleSheet().contains("border-image: url("));
    }

    // 40000 lies above the maximum of 26000 set just before, so confirming hands back 26000. The
    // caller gets a value inside its own range without checking it again.
    void dpi_value_is_kept_within_the_range()
    {
        AddDpiValue dialog;
        dialog.SetRange(50, 26000);
        dialog.SetValue(40000);
        KVTEST_SHOW_ACTIVE(&dialog);
        // A mouse click acts at once, unlike a shortcut with its delayed click, so the result can
        // be read on the next line without waiting.
        QTest::mouseClick(Button(dialog, "NewHong"), Qt::LeftButton);
        QCOMPARE(dialog.DpiValue, 26000);
        QVERIFY(dialog.Accepted);
    }

    void typed_dpi_value_is_taken_with_return()
    {
        AddDpiValue dialog;
        dialog.SetRange(50, 26000);
        dialog.SetValue(800);
        KVTEST_SHOW_ACTIVE(&dialog);
        auto* spin = dialog.findChild<QSpinBox*>("spinBox");
        // The digits below are sent to the window and not to the spin box, so they reach it only
        // if the dialog gave it the focus when it was shown.
        QVERIFY(spin->hasFocus());
        // Selecting the old 800 makes the first digit replace it; otherwise the digits would be
        // added to the existing text and the result would not be 1600.
        spin->selectAll();
        for (char digit : {'1', '6', '0', '0'})
            QTest::keyClick(dialog.windowHandle(), digit);
        PressKey(dialog, Qt::Key_Return);
        // Return works through the delayed click, so Accepted and DpiValue are settled only once
        // the dialog has closed.
        QVERIFY(ClosesAfterInput(dialog, true));
        QVERIFY(dialog.Accepted);
        QCOMPARE(dialog.DpiValue, 1600);
    }

    // Two ways of leaving are tried in a row on the same dialog: Escape, which must not close it,
    // then CloseButton, which does. DpiValue stays 0 although 800 was set, and 0 lies below the
    // default minimum of 10, so it cannot be mistaken for a chosen value.
    void refused_dpi_value_stays_zero()
    {
        AddDpiValue dialog;
        dialog.SetValue(800);
        KVTEST_SHOW_ACTIVE(&dialog);
        PressKey(dialog, Qt::Key_Escape);
        QVERIFY(!ClosesAfterInput(dialog, false));
        QTest::mouseClick(Button(dialog, "CloseButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.DpiValue, 0);
        QVERIFY(!dialog.Accepted);
    }

    void dpi_value_fonts_ignore_the_screen()
    {
        // The fixed DPI has to be in place before the dialogs are built, as it counts for those
        // built while it lives. Being declared first, it is also destroyed last, after both
        // dialogs.
        ScopedScreenDpi screen(144);
        AddDpiValue dialog;
        QCOMPARE(dialog.findChild<QSpinBox*>("spinBox")->font().pointSizeF(), 13.0);
        QCOMPARE(Button(dialog, "NewHong")->font().pointSizeF(), 10.0);
        ContainReset scaled;
        // The ordinary dialogs scale their fonts by 96 / DPI: 11 points at 144 DPI become about
        // 7.33. The small tolerance allows for rounding in the stored font size. AddDpiValue above
        // keeps 13 and 10 points on the same screen.
        QVERIFY(qAbs(scaled.findChild<QLabel*>("label")->font().pointSizeF() - 11.0 * 96 / 144) < 1e-4);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests. The moc file is
// included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WidgetsConfirmTest)
#include "tst_widgets_confirm.moc"
