// The macro page lists the macro folder as it is at each visit, as the button page's macro
// chooser does: a file another program adds, removes or renames, or makes one the program may
// use or not, while the program runs is listed, or no longer, once the user comes back to the
// page, also when it does so right after the program's own save; the shown macro stays shown,
// and its edits not saved yet are never dropped.

#include "DialogAnswers.h"
#include "MacroChooser.h"
#include "tst_e2e_support.h"

#include "pages/macro/FolderStamp.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"

#include <QCheckBox>
#include <QListWidget>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace {

const QByteArray kEvents = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
const QStringList kStart = {"alpha", "beta", "gamma"};

using Change = std::function<void()>;

QString FileOf(const QString& name)
{
    return MacroStore::PathFor(name);
}

// A macro file written as another program writes it, in place.
bool WriteAsAnotherProgram(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(kEvents) == kEvents.size();
}

// The macro folder's modification time set to `ns` since the epoch.
bool SetFolderTime(qint64 ns)
{
    const timespec time{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    const timespec times[2] = {time, time};
    return utimensat(AT_FDCWD, QFile::encodeName(MacroStore::Folder()).constData(), times, 0) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TstE2eMacroFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void visitListsTheFolder_data();
    void visitListsTheFolder();
    void refusedFileLeavesTheLists_data();
    void refusedFileLeavesTheLists();

private:
    Macro* Page() const { return run_.Device()->findChild<Macro*>(); }
    QListWidget* List(const char* name) const { return Child<QListWidget>(Page(), name); }
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < List("listWidgetHong")->count(); ++row)
            rows << List("listWidgetHong")->item(row)->text();
        return rows;
    }
    QStringList SortedRows() const
    {
        QStringList rows = Rows();
        rows.sort();
        return rows;
    }
    QString Shown() const
    {
        const QList<QListWidgetItem*> selected = List("listWidgetHong")->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    }

    std::unique_ptr<TestEnvironment> env_;
    ProgramRun run_;
};

void TstE2eMacroFolder::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(*env_));
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    for (const QString& name : kStart)
        QCOMPARE(MacroStore::Write(name, kEvents), MacroStore::Result::Ok);
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
}

void TstE2eMacroFolder::cleanupTestCase()
{
    run_.End();
    env_.reset();
}

void TstE2eMacroFolder::visitListsTheFolder_data()
{
    QTest::addColumn<QString>("removed"); // the file another program removes ("" for none)
    QTest::addColumn<QString>("added");   // the file it adds, or the name it renames `removed` to
    QTest::addColumn<bool>("edited");     // the shown macro, alpha, holds an edit not saved yet
    // The page saves alpha with another repeat mode at once before the other program's change,
    // which comes within the tick of the folder's times: the modification time the save left.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a file added") << ""
                                  << "delta" << false << false << QStringList{"alpha", "beta", "gamma", "delta"}
                                  << "alpha";
    QTest::newRow("a file removed") << "beta"
                                    << "" << false << false << QStringList{"alpha", "gamma"} << "alpha";
    QTest::newRow("a file renamed") << "gamma"
                                    << "omega" << false << false << QStringList{"alpha", "beta", "omega"} << "alpha";
    QTest::newRow("the shown macro's file removed") << "alpha"
                                                    << "" << false << false << QStringList{"beta", "gamma"} << "";
    QTest::newRow("the shown macro's file renamed")
        << "alpha"
        << "alpha2" << false << false << QStringList{"beta", "gamma", "alpha2"} << "";
    QTest::newRow("the shown macro's file removed, an edit not saved")
        << "alpha"
        << "" << true << false << QStringList{"alpha", "beta", "gamma"} << "alpha";
    QTest::newRow("a file added right after a save")
        << ""
        << "delta" << false << true << QStringList{"alpha", "beta", "gamma", "delta"} << "alpha";
    QTest::newRow("the saved macro's file removed right after its save")
        << "alpha"
        << "" << false << true << QStringList{"beta", "gamma"} << "";
}

void TstE2eMacroFolder::visitListsTheFolder()
{
    QFETCH(QString, removed);
    QFETCH(QString, added);
    QFETCH(bool, edited);
    QFETCH(bool, saved);
    QFETCH(QStringList, rows);
    QFETCH(QString, shown);
    const OfflineNotices notices(true);
    const auto cleanup = qScopeGuard([] {
        // The folder as every row starts it.
        for (const QString& name : MacroStore::List())
            QFile::remove(FileOf(name));
        for (const QString& name : kStart)
            MacroStore::Write(name, kEvents);
    });

    // alpha opened on the macro page.
    run_.Show("MacroButton");
    QList<QListWidgetItem*> alpha = List("listWidgetHong")->findItems("alpha", Qt::MatchExactly);
    QCOMPARE(alpha.size(), 1);
    QListWidget* list = List("listWidgetHong");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(alpha.first()).center());
    QCOMPARE(Shown(), QStringLiteral("alpha"));
    QCOMPARE(List("listWidgetKey")->count(), 3);
    if (edited)
        Page()->AddDelayItem(800);
    const int events = List("listWidgetKey")->count();

    std::optional<FolderStamp> afterSave;
    if (saved) {
        QTest::mouseClick(Child<QCheckBox>(Page(), "ReUntilClick"), Qt::LeftButton);
        QTest::mouseClick(Child<QToolButton>(Page(), "Save"), Qt::LeftButton);
        QCOMPARE(MacroStore::Read("alpha")->left(4), QByteArray("255\n"));
        afterSave = FolderStamp::Of(MacroStore::Folder());
        QVERIFY(afterSave);
    } else {
        run_.Show("ButtonMain"); // the user is on the button page
    }

    // Another program changes the folder.
    if (!removed.isEmpty() && !added.isEmpty())
        QVERIFY(QFile::rename(FileOf(removed), FileOf(added)));
    else if (!removed.isEmpty())
        QVERIFY(QFile::remove(FileOf(removed)));
    else
        QVERIFY(WriteAsAnotherProgram(FileOf(added)));
    if (afterSave)
        QVERIFY(SetFolderTime(afterSave->modifiedNs));
    run_.Show("ButtonMain");
    auto* buttons = run_.Device()->findChild<Buttoninterface*>();
    for (const QString& name : rows) {
        if (!edited || name != removed)
            QVERIFY2(MacroChooserButton(buttons, name), qPrintable(name));
    }

    // Back on the macro page: the folder as it is now, the shown macro as it was.
    run_.Show("MacroButton");
    QStringList listed = Rows();
    listed.sort();
    QStringList expected = rows;
    expected.sort();
    QCOMPARE(listed, expected);
    if (!added.isEmpty())
        QCOMPARE(Rows().last(), added); // after the macros listed before, as a new macro
    QCOMPARE(Shown(), shown);
    QCOMPARE(List("listWidgetKey")->count(), shown.isEmpty() ? 0 : events);
    if (edited) { // Save writes the file again
        QTest::mouseClick(Child<QToolButton>(Page(), "Save"), Qt::LeftButton);
        QVERIFY(kvtest::Settle());
        QVERIFY(QFileInfo::exists(FileOf(removed)));
    }
    QCOMPARE(notices.Count(), 0);
    QCOMPARE(notices.Others(), 0);
}

void TstE2eMacroFolder::refusedFileLeavesTheLists_data()
{
    // What another program does to beta's file, which makes the rule refuse it, and what it
    // does after, which makes the rule take it again.
    QTest::addColumn<Change>("refuse");
    QTest::addColumn<Change>("allow");
    // A link to gamma's file, "gamma link.ini", stands in the folder, made more than a tick of
    // the folder's times before the first visit: a change of beta's mode leaves those times as
    // they were.
    QTest::addColumn<bool>("linked");
    const QString second = MacroStore::Folder() + "/beta copy.ini";
    const Change giveSecondName([second] {
        QCOMPARE(::link(QFile::encodeName(FileOf("beta")).constData(), QFile::encodeName(second).constData()), 0);
    });
    const Change takeSecondName([second] { QVERIFY(QFile::remove(second)); });
    const Change othersMayWrite([] { QCOMPARE(::chmod(QFile::encodeName(FileOf("beta")).constData(), 0666), 0); });
    const Change ownOnly([] { QCOMPARE(::chmod(QFile::encodeName(FileOf("beta")).constData(), 0600), 0); });
    QTest::newRow("a second name given and taken away") << giveSecondName << takeSecondName << false;
    QTest::newRow("others may write it, then no longer") << othersMayWrite << ownOnly << false;
    QTest::newRow("others may write it, then no longer, a link in the folder") << othersMayWrite << ownOnly << true;
}

// A macro's file the rule comes to refuse while the program runs (another program gives it a
// second name, or lets others write it): the macro leaves the macro page's list and the button
// page's chooser at the next visit, as a new start leaves it out, and comes back once the rule
// takes it again, as a new start lists it.
void TstE2eMacroFolder::refusedFileLeavesTheLists()
{
    QFETCH(Change, refuse);
    QFETCH(Change, allow);
    QFETCH(bool, linked);
    const OfflineNotices notices(true);
    const QString link = MacroStore::Folder() + "/gamma link.ini";
    const auto cleanup = qScopeGuard([link] {
        QFile::remove(MacroStore::Folder() + "/beta copy.ini");
        QFile::remove(link);
        ::chmod(QFile::encodeName(FileOf("beta")).constData(), 0600);
    });
    QStringList all = kStart;
    if (linked) {
        QVERIFY(QFile::link(FileOf("gamma"), link));
        all << "gamma link";
        // Listed more than a tick after the folder's last change: the listing holds while the
        // folder's times stay as they are.
        const std::optional<FolderStamp> stamp = FolderStamp::Of(MacroStore::Folder());
        QVERIFY(stamp);
        QTRY_VERIFY_WITH_TIMEOUT(WallClockNs() - std::max(stamp->modifiedNs, stamp->changedNs) > FolderTimeTickNs,
                                 2 * FolderTimeTickNs / 1'000'000);
    }
    QStringList withoutBeta = all;
    withoutBeta.removeOne("beta");
    run_.Show("MacroButton");
    QCOMPARE(SortedRows(), all);
    run_.Show("ButtonMain");
    auto* buttons = run_.Device()->findChild<Buttoninterface*>();
    QVERIFY(MacroChooserButton(buttons, "beta"));

    refuse();
    run_.Show("MacroButton");
    QCOMPARE(SortedRows(), withoutBeta);
    run_.Show("ButtonMain");
    QVERIFY(!MacroChooserButton(buttons, "beta"));
    QVERIFY(!MacroChooserButton(buttons, "beta copy"));
    QVERIFY(MacroChooserButton(buttons, "gamma"));

    allow();
    run_.Show("MacroButton");
    QCOMPARE(SortedRows(), all);
    run_.Show("ButtonMain");
    QVERIFY(MacroChooserButton(buttons, "beta"));
    QCOMPARE(notices.Count(), 0);
    QCOMPARE(notices.Others(), 0);
}

QTEST_MAIN(TstE2eMacroFolder)
#include "tst_e2e_macrofolder.moc"
