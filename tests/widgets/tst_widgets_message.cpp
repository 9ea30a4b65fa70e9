// The early message dialog: texts from the language file of the stored
// language index, its four uses and its answers.

#include "DialogTestSupport.h"

#include "device/ConfigIni.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "platform/AppPaths.h"
#include "widgets/ExeIsRun.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The tests settle where the texts come from, then build an ExeIsRun and compare its label and
// buttons; that order matters because the dialog takes its texts while it is constructed. One
// source is the language index stored here, where a null string removes the entry and any other
// string, even one that is no number, is stored as it stands. The other is an empty program
// folder, where only built-in texts or those of a file given to LoadTexts can show. The stored
// index carries over from test to test, so a test that depends on it stores its own first.
void StoreLanguageIndex(const QString& value)
{
    if (value.isNull())
        MacroIni::Instance()->Remove("Language", "Language");
    else
        MacroIni::Instance()->SetValue("Language", "Language", value);
}

// A program folder without language files or configuration: the dialog keeps
// its built-in texts until a test hands it a file.
class EmptyProgramFolder {
public:
    EmptyProgramFolder()
    {
        // The folder is switched before the reload, so that ConfigIni is read again with the new
        // folder in force.
        platform::AppPaths::setAppDirForTesting(dir_.path());
        ConfigIni::Instance()->ReloadForTesting();
    }
    ~EmptyProgramFolder()
    {
        // This body runs before dir_ is destroyed, so the program has left the folder by the time
        // QTemporaryDir deletes it.
        platform::AppPaths::setAppDirForTesting(QString());
        ConfigIni::Instance()->ReloadForTesting();
    }
    QString Write(const QByteArray& content)
    {
        // The counter keeps files of one folder apart: the first is texts0.json, the next
        // texts1.json.
        const QString path = dir_.filePath(QStringLiteral("texts%1.json").arg(count_++));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        // The QFile is closed and flushed when it goes out of scope here, so the caller can read
        // the whole content through the path.
        return path;
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

} // namespace

class WidgetsMessageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(platform::AppPaths::userRoot()));
        MacroIni::Instance()->ReloadForTesting();
    }

    void stored_index_picks_the_file_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ok");
        // QString() is null, not merely empty, so this row removes the entry instead of storing a
        // blank one.
        QTest::newRow("no stored index reads English") << QString() << "KV390X is already running"
                                                       << "OK";
        QTest::newRow("index 0") << "0"
                                 << "KV390X is already running"
                                 << "OK";
        QTest::newRow("index 1 reads Simplified Chinese") << "1"
                                                          << "KV390X 已在运行"
                                                          << "确定";
        QTest::newRow("index 2 reads Traditional Chinese") << "2"
                                                           << "KV390X 已在執行"
                                                           << "確定";
        QTest::newRow("an index past the enabled languages reads the first") << "7"
                                                                             << "KV390X is already running"
                                                                             << "OK";
        QTest::newRow("a value that is no number reads index 0") << "abc"
                                                                 << "KV390X is already running"
                                                                 << "OK";
    }

    void stored_index_picks_the_file()
    {
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QFETCH(QString, ok);
        StoreLanguageIndex(stored);
        ExeIsRun dialog;
        QCOMPARE(LabelText(dialog), label);
        QCOMPARE(ButtonText(dialog, "NewHong"), ok);
        // The plain notice has one answer only. isHidden() is asked because the dialog is never
        // shown here: isVisible() would be false for both buttons.
        QVERIFY(Button(dialog, "NewHong_2")->isHidden());
        // It does not follow later language changes.
        PostMsg::Instance()->EmitSigAllLanguage(1);
        // Index 1 would turn the label into Simplified Chinese, so the check tells in the rows
        // that expect another language.
        QCOMPARE(LabelText(dialog), label);
    }

    void update_prompt_asks_with_two_buttons()
    {
        StoreLanguageIndex("0");
        ExeIsRun dialog;
        dialog.ShowUpdatePrompt();
        QCOMPARE(LabelText(dialog), QStringLiteral("A newer version of KV390X is available. Download it now?"));
        QCOMPARE(ButtonText(dialog, "NewHong"), QStringLiteral("OK"));
        QCOMPARE(ButtonText(dialog, "NewHong_2"), QStringLiteral("Not now")); // home/Cancel wins over common/Cancel
        QVERIFY(!Button(dialog, "NewHong_2")->isHidden());
        // The two buttons share one row, at y 110, with their left edges 110 apart.
        QCOMPARE(Button(dialog, "NewHong")->pos(), QPoint(50, 110));
        QCOMPARE(Button(dialog, "NewHong_2")->pos(), QPoint(160, 110));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("download") << "NewHong" << true;
        QTest::newRow("not now") << "NewHong_2" << false;
        QTest::newRow("close") << "CloseButton" << false;
        QTest::newRow("Escape") << "Escape" << false;
    }

    void answers()
    {
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        ExeIsRun dialog;
        dialog.ShowUpdatePrompt();
        const int result = ExecWhile(dialog, [&] {
            if (action == "Escape")
                PressKey(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(Button(dialog, action), Qt::LeftButton);
        });
        // Even the download answer ends with Rejected. The choice is carried by the Accepted
        // member alone, so a caller cannot go by the result of exec().
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(dialog.Accepted, accepted);
    }

    void macro_notices()
    {
        StoreLanguageIndex("1");
        ExeIsRun select;
        select.ShowSelectMacroFirst();
        QCOMPARE(LabelText(select), QStringLiteral("请输入新宏的名称，或在宏列表中选择一个宏"));
        ExeIsRun stop;
        stop.ShowStopRecordFirst();
        QCOMPARE(LabelText(stop), QStringLiteral("请先停止录制"));
    }

    void without_a_language_file_the_form_texts_stay()
    {
        // Has to come before the dialog, whose constructor would otherwise find the real language
        // files.
        EmptyProgramFolder folder;
        ExeIsRun dialog;
        QCOMPARE(LabelText(dialog), QStringLiteral("Confirm Delete"));
        QCOMPARE(ButtonText(dialog, "NewHong"), QStringLiteral("确定"));
        dialog.ShowUpdatePrompt();
        // The constructor leaves the form's label alone when no text was loaded, but the prompt
        // sets its own text regardless, which here is empty. The second button still has its form
        // text.
        QCOMPARE(LabelText(dialog), QString());
        QCOMPARE(ButtonText(dialog, "NewHong_2"), QStringLiteral("确定"));
    }

    void texts_taken_from_a_file_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("mouse home text is taken")
            << QByteArray(R"({"keyboard":{},"mouse":{"home":{"OnRun":"Running"},"common":{"OK":"Yes","Cancel":"No"}}})")
            << "Running"
            << "Yes"
            << "No";
        QTest::newRow("keyboard texts are not taken")
            << QByteArray(R"({"keyboard":{"home":{"OnRun":"K"},"common":{"OK":"K"}}})") << "Confirm Delete"
            << "确定"
            << "确定";
        // Only the OK text is given, and it is empty, so it counts as missing and does not blank
        // the button.
        QTest::newRow("an empty OK keeps the form text")
            << QByteArray(R"({"mouse":{"common":{"OK":""}}})") << "Confirm Delete"
            << "确定"
            << "确定";
        QTest::newRow("home Cancel replaces common Cancel")
            << QByteArray(R"({"mouse":{"home":{"Cancel":"Later"},"common":{"Cancel":"Cancel"}}})") << "Confirm Delete"
            << "确定"
            << "Later";
        // The home section sits one level further down, under "deep", and its text is still found.
        QTest::newRow("sections count at any depth")
            << QByteArray(R"({"mouse":{"deep":{"home":{"OnRun":"Deep"}}}})") << "Deep"
            << "确定"
            << "确定";
        // The key is right, but it belongs under home, so finding it under macro changes nothing.
        QTest::newRow("a text under the wrong section is not taken")
            << QByteArray(R"({"mouse":{"macro":{"OnRun":"No"}}})") << "Confirm Delete"
            << "确定"
            << "确定";
        QTest::newRow("a root array gives nothing")
            << QByteArray(R"([{"mouse":{"home":{"OnRun":"A"}}}])") << "Confirm Delete"
            << "确定"
            << "确定";
        // The closing braces are missing. The OnRun text stands before the break, yet nothing of a
        // file that fails to parse is used.
        QTest::newRow("invalid JSON gives nothing")
            << QByteArray(R"({"mouse":{"home":{"OnRun":"A")") << "Confirm Delete"
            << "确定"
            << "确定";
    }

    void texts_taken_from_a_file()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        EmptyProgramFolder folder;
        ExeIsRun dialog;
        // The constructor found no language file in the empty folder, so any text other than the
        // form's own must come from this call.
        dialog.LoadTexts(folder.Write(json));
        QCOMPARE(LabelText(dialog), label);
        QCOMPARE(ButtonText(dialog, "NewHong"), ok);
        QCOMPARE(ButtonText(dialog, "NewHong_2"), cancel);
    }

    void fonts_follow_the_screen_dpi()
    {
        // Set before the dialog is built, so that its fonts are worked out for 120 dpi.
        ScopedScreenDpi screen(120);
        ExeIsRun dialog;
        // Compared with a tolerance because 6.4 has no exact binary form.
        QVERIFY(qAbs(dialog.findChild<QLabel*>("label")->font().pointSizeF() - 6.4) < 1e-4);
    }
};

QTEST_MAIN(WidgetsMessageTest)
#include "tst_widgets_message.moc"
