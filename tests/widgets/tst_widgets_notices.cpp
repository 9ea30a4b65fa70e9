// The ten notice dialogs on the shared small-dialog frame: texts in two
// languages, how they close, their look and their font scaling.

#include "DialogTestSupport.h"

#include "device/PostMsg.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/InportFail.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/LessThree.h"
#include "widgets/MakeMacro.h"
#include "widgets/MouseOffLine.h"
#include "widgets/QuestiondialogB.h"
#include "widgets/SameMacro.h"
#include "widgets/SmallDialog.h"
#include "widgets/UpDateWarning.h"

#include <QFrame>
#include <memory>

namespace {

// Maps the class name used in the test rows to a fresh dialog without a parent. The tests
// dereference the result at once, so a name put in a row or in kAllNotices needs a branch here; an
// unlisted one gives null. frame_look() also expects the dialog's objectName to equal this name.
std::unique_ptr<QDialog> MakeNotice(const QString& name)
{
    if (name == "QuestiondialogB")
        return std::make_unique<QuestiondialogB>();
    if (name == "MouseOffLine")
        return std::make_unique<MouseOffLine>();
    if (name == "LeftButtonOnly")
        return std::make_unique<LeftButtonOnly>();
    if (name == "MakeMacro")
        return std::make_unique<MakeMacro>();
    if (name == "SameMacro")
        return std::make_unique<SameMacro>();
    if (name == "GroupMaxThree")
        return std::make_unique<GroupMaxThree>();
    if (name == "KeyNumberLimit")
        return std::make_unique<KeyNumberLimit>();
    if (name == "InportFail")
        return std::make_unique<InportFail>();
    if (name == "UpDateWarning")
        return std::make_unique<UpDateWarning>();
    if (name == "LessThree")
        return std::make_unique<LessThree>();
    return nullptr;
}

// Drives the rows of the polish, close and Return tests. The text and look tables spell out their
// own rows, so a new notice has to be added there as well.
const QStringList kAllNotices{"QuestiondialogB", "MouseOffLine",   "LeftButtonOnly", "MakeMacro",     "SameMacro",
                              "GroupMaxThree",   "KeyNumberLimit", "InportFail",     "UpDateWarning", "LessThree"};
// Notices built without the "NewHong" button. The text test expects the "<no button>" marker for
// them, and the close test gives them no OK row.
const QStringList kWithoutOk{"QuestiondialogB", "LeftButtonOnly"};

} // namespace

// Each slot ending in _data fills the rows for the slot of the same name without that ending.
// QTest runs init() again before each row, so a test may change the global language, kinds or
// texts for its own use.
class WidgetsNoticesTest : public QObject {
    Q_OBJECT
private slots:
    // Puts the globals the notices read into a known state before a dialog is built. Index 1 is
    // the language of the Chinese texts below; offline kind 0 and import result 1 select the texts
    // that the MouseOffLine and InportFail rows of the language test expect.
    void init()
    {
        LoadDialogTexts();
        g_languageIndex = 1;
        g_offlineNoticeKind = 0;
        g_importResult = 1;
    }

    void texts_follow_the_language_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("QuestiondialogB") << "QuestiondialogB"
                                         << "两个相同设备"
                                         << "Two identical devices";
        QTest::newRow("MouseOffLine") << "MouseOffLine"
                                      << "鼠标离线"
                                      << "Mouse offline";
        QTest::newRow("LeftButtonOnly") << "LeftButtonOnly"
                                        << "保留左键"
                                        << "Keep one left button";
        QTest::newRow("MakeMacro") << "MakeMacro"
                                   << "请先创建宏"
                                   << "Create a macro first";
        QTest::newRow("SameMacro") << "SameMacro"
                                   << "名称已存在"
                                   << "Name exists";
        QTest::newRow("GroupMaxThree") << "GroupMaxThree"
                                       << "最多三个键"
                                       << "Three keys at most";
        QTest::newRow("KeyNumberLimit") << "KeyNumberLimit"
                                        << "宏已满"
                                        << "Macro full";
        QTest::newRow("InportFail") << "InportFail"
                                    << "不是配置文件"
                                    << "Not a profile";
        // Both columns are equal because a language change leaves this label alone: its text
        // belongs to whoever opens the warning. Its OK button is still translated, as the shared
        // test checks.
        QTest::newRow("UpDateWarning keeps its default text") << "UpDateWarning"
                                                              << "Confirm Delete"
                                                              << "Confirm Delete";
        QTest::newRow("LessThree") << "LessThree"
                                   << "消抖过短"
                                   << "Short debounce";
    }

    void texts_follow_the_language()
    {
        QFETCH(QString, notice);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        auto dialog = MakeNotice(notice);
        const bool hasOk = !kWithoutOk.contains(notice);
        QCOMPARE(LabelText(*dialog), chinese);
        QCOMPARE(ButtonText(*dialog, "NewHong"), hasOk ? QStringLiteral("确定") : QStringLiteral("<no button>"));
        // An empty text differs from the "<no button>" marker, so this also shows that the close
        // button is there and carries no words.
        QCOMPARE(ButtonText(*dialog, "CloseButton"), QString());

        // The dialog already exists here, so this checks that a living notice takes new texts on
        // the signal and not just in its constructor.
        PostMsg::Instance()->EmitSigAllLanguage(0);
        QCOMPARE(LabelText(*dialog), english);
        QCOMPARE(ButtonText(*dialog, "NewHong"), hasOk ? QStringLiteral("OK") : QStringLiteral("<no button>"));
    }

    // Covers two ways a text can be lacking: a key absent from a table that exists, and a language
    // index with no table. Both must end in an empty text, not in the form's own wording.
    void missing_key_gives_an_empty_text()
    {
        g_langMouseHome[1].remove("ErrorDevice");
        QuestiondialogB dialog;
        QCOMPARE(LabelText(dialog), QString());
        g_languageIndex = 7; // a language that does not exist
        MakeMacro other;
        QCOMPARE(LabelText(other), QString());
        // The button itself is still there: a missing button would give "<no button>" instead of
        // an empty text.
        QCOMPARE(ButtonText(other, "NewHong"), QString());
    }

    void offline_and_import_texts_follow_their_kind_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("offline") << "MouseOffLine" << 0 << "鼠标离线";
        QTest::newRow("time-out") << "MouseOffLine" << 1 << "鼠标无响应";
        // Kinds 0 and 1 have texts of their own; 2 matches neither, so the label keeps what the
        // form gave it. The three leading spaces are part of that text and are compared too.
        QTest::newRow("other offline kind keeps the form text")
            << "MouseOffLine" << 2 << "   The mouse is offline. Please move first";
        QTest::newRow("unreadable profile") << "InportFail" << 1 << "不是配置文件";
        QTest::newRow("mismatched profile") << "InportFail" << 2 << "配置不匹配";
        // Import results with a text start at 1, so here 0 is the unmatched value, while for the
        // offline notice 0 is an ordinary kind.
        QTest::newRow("other import result keeps the form text")
            << "InportFail" << 0 << "Config does not match the device";
    }

    void offline_and_import_texts_follow_their_kind()
    {
        QFETCH(QString, notice);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Both globals take the row's number, which spares the rows a column saying which one is
        // meant. They must be set before MakeNotice(), since no signal follows that would refresh
        // the label.
        g_offlineNoticeKind = kind;
        g_importResult = kind;
        auto dialog = MakeNotice(notice);
        QCOMPARE(LabelText(*dialog), text);
    }

    void every_notice_is_polished_when_first_shown_data()
    {
        QTest::addColumn<QString>("notice");
        for (const QString& notice : kAllNotices)
            QTest::newRow(qPrintable(notice)) << notice;
    }

    // The settings page builds its warning long before it shows, if ever: no event pass
    // polishes a notice (nor decodes its pictures) before its first show, and then it looks
    // as it did when one polished it at once.
    void every_notice_is_polished_when_first_shown()
    {
        QFETCH(QString, notice);
        auto dialog = MakeNotice(notice);
        // Delivers what the constructors queued, polish requests included, while the dialog is
        // still hidden. Without this step the next check could pass merely because no event had
        // been handled yet.
        QCoreApplication::sendPostedEvents();
        // findChildren() leaves out the dialog itself, so it is appended. The same list is checked
        // before and after show(), and a failure names the widget concerned.
        QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
        widgets << dialog.get();
        for (const QWidget* widget : widgets)
            QVERIFY2(!widget->testAttribute(Qt::WA_WState_Polished), qPrintable(widget->objectName()));
        dialog->show();
        for (const QWidget* widget : widgets)
            QVERIFY2(widget->testAttribute(Qt::WA_WState_Polished), qPrintable(widget->objectName()));

        // A second instance is polished by hand before it shows, as the reference: putting off the
        // polish must not change a single pixel of the result.
        auto early = MakeNotice(notice);
        early->ensurePolished();
        early->show();
        QCOMPARE(dialog->grab().toImage(), early->grab().toImage());
    }

    // Ten notices give a close and an Escape row each, and the eight with an OK button one more:
    // 28 rows. The column "how" holds either the word Escape or the object name of the button to
    // click.
    void buttons_and_escape_close_every_notice_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("how");
        for (const QString& notice : kAllNotices) {
            QTest::newRow(qPrintable(notice + " close")) << notice << "CloseButton";
            QTest::newRow(qPrintable(notice + " Escape")) << notice << "Escape";
            if (!kWithoutOk.contains(notice))
                QTest::newRow(qPrintable(notice + " OK")) << notice << "NewHong";
        }
    }

    void buttons_and_escape_close_every_notice()
    {
        QFETCH(QString, notice);
        QFETCH(QString, how);
        auto dialog = MakeNotice(notice);
        // The action runs while the dialog is in exec(), so the value returned is what the code
        // opening a notice would get.
        const int result = ExecWhile(*dialog, [&] {
            if (how == "Escape")
                PressKey(*dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(Button(*dialog, how), Qt::LeftButton);
        });
        // OK ends in Rejected just like Escape and the close button, so the result of exec()
        // cannot tell how a notice was closed.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void return_closes_only_the_update_warning_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");
        for (const QString& notice : kAllNotices)
            QTest::newRow(qPrintable(notice)) << notice << (notice == "UpDateWarning");
    }

    // Checks both directions: Return must close UpDateWarning and must leave the other nine open.
    // A button that starts to react to Return in one of those would fail here.
    void return_closes_only_the_update_warning()
    {
        QFETCH(QString, notice);
        QFETCH(bool, closes);
        auto dialog = MakeNotice(notice);
        KVTEST_SHOW_ACTIVE(dialog.get());
        PressKey(*dialog, Qt::Key_Return);
        QCOMPARE(ClosesAfterInput(*dialog, closes), closes);
    }

    // Here the notice is closed by a signal and not by the user, yet it ends with the same
    // Rejected result.
    void offline_notice_closes_when_the_mouse_answers()
    {
        MouseOffLine dialog;
        const int result = ExecWhile(dialog, [] { PostMsg::Instance()->EmitSigCloseOffOnline(); });
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // A text set by the opener has to outlive a language change, while the OK button beside it
    // does change to the new language. The label and the button therefore cannot simply be
    // refreshed together.
    void update_warning_shows_the_opener_text()
    {
        UpDateWarning dialog;
        QCOMPARE(LabelText(dialog), QStringLiteral("Confirm Delete"));
        dialog.SetLabelText("Connect the cable");
        PostMsg::Instance()->EmitSigAllLanguage(0);
        QCOMPARE(LabelText(dialog), QStringLiteral("Connect the cable"));
        QCOMPARE(ButtonText(dialog, "NewHong"), QStringLiteral("OK"));
        SameMacro same;
        same.SetLabelText("Taken");
        QCOMPARE(LabelText(same), QStringLiteral("Taken"));
    }

    // "frame" is the object name of the background frame, which differs from notice to notice. An
    // empty "okPicture" means that the notice must have no OK button at all.
    void frame_look_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("okPicture");
        QTest::newRow("QuestiondialogB") << "QuestiondialogB"
                                         << "QuestionB"
                                         << "";
        // This picture is spelled "ConFirm", unlike "Confirm" in the other rows with a button. The
        // sheet is compared letter by letter, so the case matters.
        QTest::newRow("MouseOffLine") << "MouseOffLine"
                                      << "MouseOffLineA"
                                      << "ConFirm";
        QTest::newRow("LeftButtonOnly") << "LeftButtonOnly"
                                        << "ButtonOnly"
                                        << "";
        QTest::newRow("MakeMacro") << "MakeMacro"
                                   << "MakeMacroA"
                                   << "Confirm";
        QTest::newRow("SameMacro") << "SameMacro"
                                   << "SameMacroA"
                                   << "Confirm";
        QTest::newRow("GroupMaxThree") << "GroupMaxThree"
                                       << "MaxThree"
                                       << "Confirm";
        QTest::newRow("KeyNumberLimit") << "KeyNumberLimit"
                                        << "LimitA"
                                        << "Confirm";
        QTest::newRow("InportFail") << "InportFail"
                                    << "InportFailA"
                                    << "Confirm";
        QTest::newRow("UpDateWarning") << "UpDateWarning"
                                       << "WarningFrame"
                                       << "Confirm";
        QTest::newRow("LessThree") << "LessThree"
                                   << "LessThreeframe"
                                   << "Confirm";
    }

    void frame_look()
    {
        QFETCH(QString, notice);
        QFETCH(QString, frame);
        QFETCH(QString, okPicture);
        auto dialog = MakeNotice(notice);
        const QString folder = "shippedpictures:WarningDialog/";

        QCOMPARE(dialog->objectName(), notice);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
        // testFlag() asks only that these flags are present; further flags on the window do not
        // fail the test.
        for (Qt::WindowType flag : {Qt::SubWindow, Qt::BypassWindowManagerHint, Qt::FramelessWindowHint,
                                    Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint})
            QVERIFY(dialog->windowFlags().testFlag(flag));
        QCOMPARE(dialog->size(), QSize(300, 140));
        QVERIFY(!dialog->parentWidget());
        const auto* background = dialog->findChild<QFrame*>(frame);
        QVERIFY(background);
        QCOMPARE(background->parentWidget(), dialog.get());
        // The frame takes its picture when the notice first shows.
        QVERIFY(background->styleSheet().isEmpty());
        dialog->show();
        // The rule is bound to the frame's object name, so it does not spread to the widgets
        // inside. For MakeMacro it begins with "#MakeMacroA{" and names
        // shippedpictures:WarningDialog/BackGround.png.
        QCOMPARE(background->styleSheet(),
                 "#" + frame
                     + "{border:0px;background-position:center;background-repeat:no-repeat;background-image: url("
                     + folder + "BackGround.png);}");
        QCOMPARE(dialog->findChild<QLabel*>("label")->styleSheet(),
                 QStringLiteral("QLabel{color: rgb(255,255,255;);}"));
        QVERIFY(Button(*dialog, "CloseButton")->styleSheet().contains("url(" + folder + "CloseHover.png)"));
        if (okPicture.isEmpty()) {
            QVERIFY(!Button(*dialog, "NewHong"));
        } else {
            // The pressed picture's name is the normal one plus "Click": ConFirm.png goes with
            // ConFirmClick.png. Renaming one means renaming the other.
            QCOMPARE(Button(*dialog, "NewHong")->styleSheet(),
                     "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: "
                     "rgb(255,255,255;);"
                     "border-image: url("
                         + folder + okPicture + ".png);}QToolButton:pressed{border-image: url(" + folder + okPicture
                         + "Click.png); }");
        }
    }

    // Equal minimum and maximum sizes fix the dialog at 300 by 140, while its frame is 130 high,
    // leaving 10 pixels of the height outside the frame.
    void question_notice_has_a_shorter_frame()
    {
        QuestiondialogB dialog;
        QCOMPARE(dialog.minimumSize(), QSize(300, 140));
        QCOMPARE(dialog.maximumSize(), QSize(300, 140));
        QCOMPARE(dialog.findChild<QFrame*>("QuestionB")->size(), QSize(300, 130));
    }

    // The expected size is the design size times 96 / dpi, which keeps the pixel height constant:
    // 11 * 96 / 120 = 8.8 and 11 * 96 / 192 = 5.5. LessThree's label starts from 9 points, hence
    // 7.2 and 4.5.
    void fonts_follow_the_screen_dpi_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("labelPoints");
        QTest::newRow("96 dpi keeps the design") << "MakeMacro" << 96.0 << 11.0;
        QTest::newRow("120 dpi") << "MakeMacro" << 120.0 << 8.8;
        QTest::newRow("192 dpi") << "InportFail" << 192.0 << 5.5;
        QTest::newRow("LessThree at 120 dpi") << "LessThree" << 120.0 << 7.2;
        QTest::newRow("LessThree at 192 dpi") << "LessThree" << 192.0 << 4.5;
    }

    void fonts_follow_the_screen_dpi()
    {
        QFETCH(QString, notice);
        QFETCH(double, dpi);
        QFETCH(double, labelPoints);
        // Has to stand before the dialog is built, and stays in force until the end of the test
        // function, so both font checks run under it.
        ScopedScreenDpi screen(dpi);
        auto dialog = MakeNotice(notice);
        QVERIFY(qAbs(dialog->findChild<QLabel*>("label")->font().pointSizeF() - labelPoints) < 1e-4);
        // The OK button is designed at 11 points in each row, LessThree included, although that
        // notice's label is smaller. The tolerance absorbs floating-point rounding.
        QVERIFY(qAbs(Button(*dialog, "NewHong")->font().pointSizeF() - 11.0 * 96.0 / dpi) < 1e-4);
    }

    void placement_centres_over_the_reference()
    {
        QWidget reference;
        reference.setGeometry(100, 50, 400, 300);
        reference.show();
        // The window's global position is read next, and it can be relied on only once the window
        // is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        const QPoint origin = reference.mapToGlobal(QPoint(0, 0));
        MakeMacro dialog;
        SmallDialog::PlaceOver(&dialog, &reference, -50, -70);
        // The offsets are added after centring: across, (400 - 300) / 2 - 50 = 0, and down, (300 -
        // 140) / 2 - 70 = 10, so the dialog lands 10 pixels below the reference's origin.
        QCOMPARE(dialog.pos(), origin + QPoint((400 - 300) / 2 - 50, (300 - 140) / 2 - 70));

        reference.resize(101, 41); // a negative half-difference truncates toward zero
        SmallDialog::PlaceOver(&dialog, &reference, 0, 0);
        // (101 - 300) / 2 is -99 and (41 - 140) / 2 is -49, where rounding down would give -100
        // and -50. The resize keeps the reference's top left corner, so the earlier origin still
        // holds.
        QCOMPARE(dialog.pos(), origin + QPoint(-99, -49));
    }
};

QTEST_MAIN(WidgetsNoticesTest)
#include "tst_widgets_notices.moc"
