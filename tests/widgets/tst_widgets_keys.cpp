// What Return, the keypad's Enter and Escape do in each small dialog, pressed as a user
// presses them on the dialog its opener shows: a notice closes on Escape, the firmware
// warning also on Return; the restore question answers yes on Return but not on the keypad's
// Enter; the pairing and delete questions and the update prompt answer neither; the DPI
// value box takes both and stays on Escape. The program's own notices (a save that failed,
// a settings file left as it is, the per-user folder, start with the system) keep to the
// notices' rule. Of the macro editor's dialogs, the name, key and key combination dialogs
// take none of the three, the delay and fire key dialogs close on Escape only. Also on the X
// server, where the keys go to the window that has the focus.

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "DialogTestSupport.h"
#include "PageFixture.h"
#include "UnreadableFile.h"

#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/QuestionDialog.h"
#include "pages/macro/addKey.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/AppPaths.h"
#include "platform/AutoStart.h"
#include "widgets/AddDpiValue.h"
#include "widgets/ContainReset.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/ExeIsRun.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/InportFail.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/LessThree.h"
#include "widgets/MakeMacro.h"
#include "widgets/MouseOffLine.h"
#include "widgets/QuestiondialogB.h"
#include "widgets/RePair.h"
#include "widgets/SameMacro.h"
#include "widgets/SaveFailureNotice.h"
#include "widgets/UpDateWarning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace kvtest;

namespace {

// Makes the program (or the test, as the dialog's opener) open one small dialog with exec().
using Opener = std::function<void()>;

template <typename T>
Opener Exec(void (T::*prepare)() = nullptr)
{
    return [prepare] {
        T dialog;
        if (prepare)
            (dialog.*prepare)();
        dialog.exec();
    };
}

struct RefusingAutoStart : platform::AutoStart {
    explicit RefusingAutoStart(Result answer)
        : answer_(answer)
    {
    }
    Result setEnabled(const QString&, const QString&, bool) override { return answer_; }
    Result answer_;
};

// The settings page's box "start with the system", ticked while the entry cannot be written
// (`answer`: the system refused it, or the way to it is open to others).
void TickStartWithTheSystem(platform::AutoStart::Result answer)
{
    RefusingAutoStart refusing(answer);
    platform::AutoStart::setInstanceForTesting(&refusing);
    {
        FormSetting page(nullptr);
        auto* box = page.findChild<QAbstractButton*>(QStringLiteral("checkBox"));
        if (kvtest::ShowActive(&page))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    }
    platform::AutoStart::setInstanceForTesting(nullptr);
    delete g_repairDialog; // the page's firmware dialog outlives it
    g_repairDialog = nullptr;
}

// A save of `cause` fails; the program's notice opens once the event loop runs.
void SaveFails(SaveCause cause)
{
    SaveFailures::ResetForTesting();
    SaveFailures::Note(cause, false);
    (void)QTest::qWaitFor([] { return PendingAnswers() == 0; }, 3000); // the row tells a notice that never came
}

// The per-user folder's notice as the start raises it: the folder moved into a fresh folder that
// `lay` lays out (given that folder and the per-user folder in it), claimed and searched as at a
// start, then the program told of it.
void UserFolderRefused(const std::function<bool(const QString& base, const QString& root)>& lay)
{
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("open/KV390X"));
    if (!QDir().mkpath(root) || !lay(base.path(), root))
        return; // no notice: the row says so
    platform::AppPaths::setUserRootForTesting(root);
    if (platform::AppPaths::claimUserRoot() == platform::UserRootRefusal::None) {
        bool searched = false;
        platform::AppPaths::searchRefusedEntries(qApp, [&searched] { searched = true; });
        (void)QTest::qWaitFor([&searched] { return searched; }, 5000); // the row tells a search that never ended
    }
    SaveFails(SaveCause::UserFolder);
    platform::AppPaths::setUserRootForTesting(QString());
    platform::AppPaths::claimUserRoot();
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TstWidgetsKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void returnEnterAndEscape_data();
    void returnEnterAndEscape();

private:
    PageFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
};

void TstWidgetsKeys::initTestCase()
{
    m_window = std::make_unique<QWidget>();
    new SaveFailureNotice(m_window.get());
}

void TstWidgetsKeys::cleanup()
{
    ClearAnswers();
}

void TstWidgetsKeys::returnEnterAndEscape_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("onReturn");
    QTest::addColumn<QString>("onEnter"); // the keypad's Enter
    QTest::addColumn<QString>("onEscape");
    const QString stays = QStringLiteral("stays open");
    const QString closes = QStringLiteral("closes");
    const QString yes = QStringLiteral("answers yes");

    QTest::newRow("QuestiondialogB") << Exec<QuestiondialogB>() << stays << stays << closes;
    QTest::newRow("MouseOffLine") << Exec<MouseOffLine>() << stays << stays << closes;
    QTest::newRow("LeftButtonOnly") << Exec<LeftButtonOnly>() << stays << stays << closes;
    QTest::newRow("MakeMacro") << Exec<MakeMacro>() << stays << stays << closes;
    QTest::newRow("SameMacro") << Exec<SameMacro>() << stays << stays << closes;
    QTest::newRow("GroupMaxThree") << Exec<GroupMaxThree>() << stays << stays << closes;
    QTest::newRow("KeyNumberLimit") << Exec<KeyNumberLimit>() << stays << stays << closes;
    QTest::newRow("InportFail") << Exec<InportFail>() << stays << stays << closes;
    QTest::newRow("UpDateWarning") << Exec<UpDateWarning>() << closes << stays << closes;
    QTest::newRow("LessThree") << Exec<LessThree>() << stays << stays << closes;

    QTest::newRow("ContainReset") << Exec<ContainReset>() << yes << stays << closes;
    QTest::newRow("RePair") << Exec<RePair>() << stays << stays << closes;
    QTest::newRow("DeleteConfirm") << Exec<DeleteConfirm>() << stays << stays << closes;
    QTest::newRow("AddDpiValue") << Exec<AddDpiValue>() << yes << yes << stays;

    QTest::newRow("QuestionDialog") << Exec<QuestionDialog>() << stays << stays << stays;
    QTest::newRow("AddDelayTime") << Exec<AddDelayTime>() << stays << stays << closes;
    QTest::newRow("addKey") << Exec<addKey>() << stays << stays << stays;
    QTest::newRow("GroupKey") << Exec<GroupKey>() << stays << stays << stays;
    QTest::newRow("FireKey") << Exec<FireKey>() << stays << stays << closes;

    QTest::newRow("ExeIsRun, another instance runs") << Exec<ExeIsRun>() << stays << stays << closes;
    QTest::newRow("ExeIsRun, a newer installer") << Exec(&ExeIsRun::ShowUpdatePrompt) << stays << stays << closes;
    QTest::newRow("ExeIsRun, a recording runs") << Exec(&ExeIsRun::ShowStopRecordFirst) << stays << stays << closes;
    QTest::newRow("ExeIsRun, no macro selected") << Exec(&ExeIsRun::ShowSelectMacroFirst) << stays << stays << closes;

    QTest::newRow("a save that failed") << Opener([] { SaveFails(SaveCause::Settings); }) << stays << stays << closes;
    QTest::newRow("a settings file left as it is") << Opener([] {
        UnreadableFile unreadable("too large", MacroIni::Instance()->FilePath(), "[Language]\nLanguage=0\n",
                                  MaxIniFileBytes);
        MacroIni::Instance()->ReloadForTesting();
        SaveFails(SaveCause::Settings);
        unreadable.remove();
        MacroIni::Instance()->ReloadForTesting();
    }) << stays << stays << closes;
    QTest::newRow("the per-user folder, a folder above open to others") << Opener([] {
        UserFolderRefused([](const QString& base, const QString&) {
            return QFile::setPermissions(base + QStringLiteral("/open"), QFileDevice::Permissions(0x7777));
        });
    }) << stays << stays << closes;
    QTest::newRow("the per-user folder, a file with a second name in it") << Opener([] {
        UserFolderRefused([](const QString& base, const QString& root) {
            const QByteArray elsewhere = QFile::encodeName(base + QStringLiteral("/notes.txt"));
            QFile file(QFile::decodeName(elsewhere));
            return file.open(QIODevice::WriteOnly) && file.write("notes\n") == 6 && (file.close(), true)
                   && ::link(elsewhere.constData(), QFile::encodeName(root + QStringLiteral("/Macro.ini")).constData())
                          == 0;
        });
    }) << stays << stays << closes;
    using AutoStartResult = platform::AutoStart::Result;
    QTest::newRow("start with the system failed")
        << Opener([] { TickStartWithTheSystem(AutoStartResult::Failed); }) << stays << stays << closes;
    QTest::newRow("start with the system refused by the folder rule")
        << Opener([] { TickStartWithTheSystem(AutoStartResult::Refused); }) << stays << stays << closes;
}

void TstWidgetsKeys::returnEnterAndEscape()
{
    QFETCH(Opener, open);
    QStringList did;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QString what = QStringLiteral("no dialog");
        AnswerNextWith([&what, key](SmallDialog& dialog) { what = PressKeyIn(dialog, key); });
        open();
        did << what;
    }
    QFETCH(QString, onReturn);
    QFETCH(QString, onEnter);
    QFETCH(QString, onEscape);
    QCOMPARE(did, (QStringList{onReturn, onEnter, onEscape}));
}

QTEST_MAIN(TstWidgetsKeys)
#include "tst_widgets_keys.moc"
