#include "MacroTestFiles.h"
#include "TestEnvironment.h"
#include "pages/macro/FolderStamp.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroFolderListing.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "platform/FolderWatch.h"
#include "platform/JudgedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(FolderStamp)
Q_DECLARE_METATYPE(std::function<void(const QString& folder)>)

using namespace macrotest;

namespace {

constexpr qint64 Second = 1'000'000'000;

// The folder's modification time set to `ns` since the epoch, as a restore or sync tool sets it.
void SetFolderTime(const QString& folder, qint64 ns)
{
    const timespec time{time_t(ns / Second), long(ns % Second)};
    const timespec times[2] = {time, time};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

// Waits until a change to the folder is bound to move its times (a tick after its last change).
void WaitUntilSettled(const QString& folder)
{
    const std::optional<FolderStamp> stamp = FolderStamp::Of(folder);
    QVERIFY(stamp);
    while (WallClockNs() - std::max(stamp->modifiedNs, stamp->changedNs) <= FolderTimeTickNs)
        QThread::msleep(50);
}

// The macro files as QDir listed them: its "*.ini" files (links followed), sorted without regard to case.
QStringList QDirListing(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive,
                                  QDir::Name | QDir::IgnoreCase);
}

// "A", "b" and "C" saved in the macro folder; false where the system does not tell the folder's
// changes (its times decide there, as the rows of the stamp test).
bool ThreeMacrosInAWatchedFolder()
{
    const QString folder = MacroStore::Folder();
    if (!platform::FolderWatch::Start(folder))
        return false;
    for (const char* name : {"A.ini", "b.ini", "C.ini"})
        WriteFile(folder + "/" + name, "1\n");
    return true;
}

} // namespace

class TstMacroFolderListing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listingHoldsWhileTheFolderIsUnchanged_data();
    void listingHoldsWhileTheFolderIsUnchanged();
    void contentChangedUnderAnOldTimeIsListedAgain_data();
    void contentChangedUnderAnOldTimeIsListedAgain();
    void listsWhatQDirListed_data();
    void listsWhatQDirListed();
    void fileCheckFindsWhatExistsFinds_data();
    void fileCheckFindsWhatExistsFinds();
    void changesFollowedIntoTheListing_data();
    void changesFollowedIntoTheListing();
    void firstListingTakesTheSearchsJudgement_data();
    void firstListingTakesTheSearchsJudgement();
    void listingAfterTheProgramsSearch();
    void pagesOwnChangeFollowed_data();
    void pagesOwnChangeFollowed();

private:
    std::unique_ptr<kvtest::TestEnvironment> env_;
};

void TstMacroFolderListing::init()
{
    env_ = std::make_unique<kvtest::TestEnvironment>();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
}

void TstMacroFolderListing::cleanup()
{
    env_.reset();
}

void TstMacroFolderListing::listingHoldsWhileTheFolderIsUnchanged_data()
{
    QTest::addColumn<FolderStamp>("listed");
    QTest::addColumn<qint64>("listedNs");
    QTest::addColumn<FolderStamp>("now");
    QTest::addColumn<bool>("holds");
    const qint64 hourAgo = 1'800'000'000 * Second;
    const qint64 late = hourAgo + 3600 * Second;
    const FolderStamp old{7, 42, hourAgo, hourAgo};
    QTest::newRow("unchanged") << old << late << old << true;
    QTest::newRow("name added") << old << late << FolderStamp{7, 42, late, late} << false;
    QTest::newRow("name added, time set back") << old << late << FolderStamp{7, 42, hourAgo, late} << false;
    QTest::newRow("folder made again") << old << late << FolderStamp{7, 43, hourAgo, hourAgo} << false;
    QTest::newRow("other disk") << old << late << FolderStamp{8, 42, hourAgo, hourAgo} << false;
    QTest::newRow("listed within the tick") << old << hourAgo + FolderTimeTickNs << old << false;
    QTest::newRow("listed just after the tick") << old << hourAgo + FolderTimeTickNs + 1 << old << true;
    // Listed moments after a tool set the time back: a change in the same tick may leave both times.
    const FolderStamp setBack{7, 42, hourAgo, late - Second};
    QTest::newRow("listed within the tick of a time set back") << setBack << late << setBack << false;
    const FolderStamp ahead{7, 42, late + Second, hourAgo};
    QTest::newRow("time set ahead") << ahead << late << ahead << false;
}

void TstMacroFolderListing::listingHoldsWhileTheFolderIsUnchanged()
{
    QFETCH(FolderStamp, listed);
    QFETCH(qint64, listedNs);
    QFETCH(FolderStamp, now);
    QFETCH(bool, holds);
    QCOMPARE(ListingStillHolds(listed, listedNs, now), holds);
}

void TstMacroFolderListing::contentChangedUnderAnOldTimeIsListedAgain_data()
{
    QTest::addColumn<bool>("settled");
    QTest::newRow("changed at once after the look") << false;
    QTest::newRow("changed long after the look") << true;
}

// A restore or sync tool changes the folder's content and sets its modification time back to
// what it was; the benchmarks fill the folder so too. The next look lists the files as they are.
void TstMacroFolderListing::contentChangedUnderAnOldTimeIsListedAgain()
{
    QFETCH(bool, settled);
    const QString folder = MacroStore::Folder();
    const qint64 hourAgo = (time(nullptr) - 3600) * Second;
    WriteFile(folder + "/A.ini", "1\n");
    SetFolderTime(folder, hourAgo);
    if (settled)
        WaitUntilSettled(folder);
    QCOMPARE(MacroStore::List(), QStringList{"A"});

    WriteFile(folder + "/B.ini", "1\n");
    SetFolderTime(folder, hourAgo);
    QCOMPARE(MacroStore::List(), (QStringList{"A", "B"}));

    QVERIFY(QFile::rename(folder + "/A.ini", folder + "/C.ini"));
    SetFolderTime(folder, hourAgo);
    QCOMPARE(MacroStore::List(), (QStringList{"B", "C"}));

    // The folder removed and made again with other files, under the same time.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    WriteFile(folder + "/D.ini", "1\n");
    SetFolderTime(folder, hourAgo);
    QCOMPARE(MacroStore::List(), QStringList{"D"});
}

void TstMacroFolderListing::listsWhatQDirListed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("caseTwins");
    QTest::newRow("mixed folder") << 0 << true;
    // Beyond the few names a sort takes one by one, QDir left names equal but for case in the
    // order its sort's steps happened to leave them: none here.
    QTest::newRow("mixed folder and 600 more") << 600 << false;
}

// The listing is the one QDir made, name for name and in its order: the same name filter
// (".ini" as spelt, hidden files left out), regular files only, links followed, and names
// sorted without regard to case, names equal but for case in the folder's order. One
// difference: a link to a FIFO or a device is no macro file (reading it is refused), and
// is not listed.
void TstMacroFolderListing::listsWhatQDirListed()
{
    QFETCH(int, count);
    QFETCH(bool, caseTwins);
    const QString folder = MacroStore::Folder();
    QStringList names = {"a.ini",
                         "b.ini",
                         "B.INI",
                         "c.Ini",
                         "C.ini",
                         "notes.txt",
                         "ini",
                         ".ini",
                         ".hidden.ini",
                         "x.ini.ini",
                         "myxml.ini",
                         "a.ini.x1Y2z3",
                         "a b.ini",
                         "a\tb.ini",
                         "_x.ini",
                         "[x.ini",
                         "Z.ini",
                         "~.ini",
                         QStringLiteral("\u5b8f.ini"),
                         QStringLiteral("\u00e4rger.ini"),
                         QStringLiteral("\u0130.ini")};
    if (caseTwins)
        names << "A.ini" << QStringLiteral("\u00c4rger.ini");
    for (const QString& name : names)
        WriteFile(folder + "/" + name, "1\n");
    WriteFile(folder + "/locked.ini", "1\n");
    QVERIFY(QFile::setPermissions(folder + "/locked.ini", QFileDevice::Permissions()));
    for (const char* sub : {"d.ini", "D.INI", "e"})
        QVERIFY(QDir(folder).mkdir(QLatin1String(sub)));
    // Names that are not UTF-8 cannot be given back to the file system as they were read.
    const QList<QByteArray> undecodable = {QFile::encodeName(folder) + "/x\xff.ini",
                                           QFile::encodeName(folder) + "/\xc3.ini"};
    for (const QByteArray& path : undecodable) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    QCOMPARE(mkfifo(QFile::encodeName(folder + "/fifo.ini").constData(), 0600), 0);
    QTemporaryDir outside;
    WriteFile(outside.filePath("target"), "1\n");
    const QList<QPair<QString, QString>> links = {{"s.ini", folder + "/a.ini"},
                                                  {"S2.ini", folder + "/s.ini"},
                                                  {"out.ini", outside.filePath("target")},
                                                  {"dangling.ini", folder + "/none.ini"},
                                                  {"sub.ini", folder + "/e"},
                                                  {"loop.ini", folder + "/loop.ini"},
                                                  {"Sx.txt", folder + "/a.ini"},
                                                  {"fifolink.ini", folder + "/fifo.ini"}};
    for (const auto& link : links)
        QVERIFY(QFile::link(link.second, folder + "/" + link.first));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1acro %2").arg(QLatin1Char("mM_"[i % 3])).arg((i * 7919) % 1000, 3);
        WriteFile(folder + "/" + (i % 5 ? name + ".ini" : name + ".txt"), "1\n");
    }

    QStringList before = QDirListing(folder);
    QVERIFY(before.removeOne(QStringLiteral("fifolink.ini")));
    QCOMPARE(before.size(), (caseTwins ? 20 : 18) + count - count / 5);
    QCOMPARE(MacroStore::Files(), before);
    QCOMPARE(MacroStore::List(), MacroListNames(before));
    // The private folders' clean-up lists as QDir does, and would leave these behind.
    for (const QByteArray& path : undecodable)
        QCOMPARE(::unlink(path.constData()), 0);
}

void TstMacroFolderListing::fileCheckFindsWhatExistsFinds_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("a folder of odd entries") << "odd entries";
    QTest::newRow("no folder") << "missing";
    QTest::newRow("a file in the folder's place") << "file";
}

// The check of whether a macro has a file, made for the many names of a mark file with the
// folder read once, says what QFileInfo::exists says of each name's path: a folder, a FIFO or
// a link to a file bearing the name are there; a link that leads nowhere, a name spelt in
// another case or without its ".ini", are not.
void TstMacroFolderListing::fileCheckFindsWhatExistsFinds()
{
    QFETCH(QString, folder);
    const QString path = MacroStore::Folder();
    QStringList names = {"plain",
                         "a folder",
                         "fifo",
                         "link",
                         "dangling",
                         "CASE",
                         "bare",
                         "hidden",
                         "sub dir link",
                         QStringLiteral("\u5b8f"),
                         QStringLiteral("\u00e4rger"),
                         "none",
                         "no macro/name"};
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("many %1").arg(i);
    if (folder == "odd entries") {
        for (const char* file :
             {"plain.ini", "case.ini", "bare", ".hidden.ini", "\xe5\xae\x8f.ini", "\xc3\xa4rger.ini"})
            WriteFile(path + "/" + QString::fromUtf8(file), "1\n");
        for (int i = 0; i < 300; i += 3)
            WriteFile(path + QStringLiteral("/many %1.ini").arg(i), "1\n");
        QVERIFY(QDir(path).mkdir(QStringLiteral("a folder.ini")));
        QVERIFY(QDir(path).mkdir(QStringLiteral("sub")));
        QCOMPARE(mkfifo(QFile::encodeName(path + "/fifo.ini").constData(), 0600), 0);
        QVERIFY(QFile::link(path + "/plain.ini", path + "/link.ini"));
        QVERIFY(QFile::link(path + "/none.ini", path + "/dangling.ini"));
        QVERIFY(QFile::link(path + "/sub", path + "/sub dir link.ini"));
    } else {
        QVERIFY(QDir(path).removeRecursively());
        if (folder == "file")
            WriteFile(path, "1\n");
    }
    const std::function<bool(QStringView)> hasFile = MacroStore::FileCheck();
    QStringList found;
    QStringList exists;
    for (const QString& name : names) {
        if (hasFile(name))
            found << name;
        if (QFileInfo::exists(MacroStore::PathFor(name)))
            exists << name;
    }
    QCOMPARE(found, exists);
    QCOMPARE(found.size(), folder == "odd entries" ? 107 : 0);
}

void TstMacroFolderListing::changesFollowedIntoTheListing_data()
{
    // What changes the folder of "A", "b" and "C", right after they were listed.
    QTest::addColumn<std::function<void(const QString& folder)>>("change");
    // Nothing to follow: the look gives the very listing it gave before, compared at once.
    QTest::addColumn<bool>("same");
    using Change = std::function<void(const QString& folder)>;
    const auto ok = [](MacroStore::Result result) { QCOMPARE(result, MacroStore::Result::Ok); };
    QTest::newRow("a macro saved") << Change([ok](const QString&) { ok(MacroStore::Write("b", "2\n")); }) << true;
    QTest::newRow("a macro saved twice") << Change([ok](const QString&) {
        ok(MacroStore::Write("b", "2\n"));
        ok(MacroStore::Write("b", "3\n"));
    }) << true;
    QTest::newRow("a new macro") << Change([ok](const QString&) { ok(MacroStore::CreateEmpty("B2")); }) << false;
    QTest::newRow("a new macro with its events, first")
        << Change([ok](const QString&) { ok(MacroStore::CreateWith("0", "1\n")); }) << false;
    QTest::newRow("a macro renamed") << Change([ok](const QString&) { ok(MacroStore::Rename("A", "D")); }) << false;
    QTest::newRow("a macro removed") << Change([ok](const QString&) { ok(MacroStore::Remove("C")); }) << false;
    // Each entry is taken as it is now: here as it was.
    QTest::newRow("a macro removed and saved again") << Change([ok](const QString&) {
        ok(MacroStore::Remove("b"));
        ok(MacroStore::Write("b", "2\n"));
    }) << true;
    QTest::newRow("a name equal but for case")
        << Change([ok](const QString&) { ok(MacroStore::Write("a", "1\n")); }) << false;
    QTest::newRow("files that are no macros") << Change([](const QString& folder) {
        WriteFile(folder + "/.hidden.ini", "1\n");
        WriteFile(folder + "/notes.txt", "1\n");
        QVERIFY(QDir(folder).mkdir("sub.ini"));
        QCOMPARE(mkfifo(QFile::encodeName(folder + "/fifo.ini").constData(), 0600), 0);
    }) << true;
    // Listed as a file, with no macro of its name: the names stay as they were.
    QTest::newRow("a file of no macro name")
        << Change([](const QString& folder) { WriteFile(folder + "/a?b.ini", "1\n"); }) << true;
    // The entry stays; whether the program may use it changes with its mode.
    QTest::newRow("a macro others may now write") << Change([](const QString& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder + "/C.ini").constData(), 0666), 0);
    }) << false;
    // A file with a second name is none of the program's (its other name may lie anywhere), by
    // either name; and the file of one name again is, as a new listing finds them.
    const auto secondName = [](const QString& folder, const char* of, const char* name) {
        QCOMPARE(::link(QFile::encodeName(folder + "/" + of).constData(),
                        QFile::encodeName(folder + "/" + name).constData()),
                 0);
    };
    QTest::newRow("a second name given to a macro's file") << Change([secondName](const QString& folder) {
        secondName(folder, "C.ini", "H.ini");
        QCOMPARE(MacroStore::List(), (QStringList{"A", "b"}));
    }) << false;
    QTest::newRow("a second name given outside the macros' names")
        << Change([secondName](const QString& folder) { secondName(folder, "b.ini", "b.bak"); }) << false;
    QTest::newRow("a second name given and taken away again") << Change([secondName](const QString& folder) {
        secondName(folder, "C.ini", "H.ini");
        QCOMPARE(MacroStore::List(), (QStringList{"A", "b"}));
        QVERIFY(QFile::remove(folder + "/H.ini"));
    }) << false;
    QTest::newRow("a file turned into a folder") << Change([](const QString& folder) {
        QVERIFY(QFile::remove(folder + "/C.ini"));
        QVERIFY(QDir(folder).mkdir("C.ini"));
    }) << false;
    QTest::newRow("a link made, its file removed") << Change([](const QString& folder) {
        QVERIFY(QFile::link(folder + "/C.ini", folder + "/L.ini"));
        QCOMPARE(MacroStore::List(), (QStringList{"A", "b", "C", "L"}));
        QVERIFY(QFile::remove(folder + "/C.ini"));
    }) << false;
    // The folder itself goes: the watch can no longer tell, and the folder in its place is listed.
    QTest::newRow("the folder moved away, another of the same files in its place") << Change([](const QString& folder) {
        QVERIFY(QDir().rename(folder, folder + ".old"));
        QVERIFY(QDir().mkdir(folder));
        for (const char* name : {"A.ini", "b.ini", "C.ini"})
            WriteFile(folder + "/" + name, "1\n");
    }) << false;
    QTest::newRow("the folder removed, made again with another macro") << Change([](const QString& folder) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkdir(folder));
        WriteFile(folder + "/Z.ini", "1\n");
    }) << false;
    // Another program right after the program's own change, within the tick of the folder's
    // times: the modification time set back to the one the program's change left.
    const auto rightAfterASave = [ok](const std::function<void(const QString&)>& other) {
        return Change([ok, other](const QString& folder) {
            ok(MacroStore::Write("b", "2\n"));
            const std::optional<FolderStamp> saved = FolderStamp::Of(folder);
            QVERIFY(saved);
            other(folder);
            SetFolderTime(folder, saved->modifiedNs);
        });
    };
    QTest::newRow("a file another program adds right after a save")
        << rightAfterASave([](const QString& folder) { WriteFile(folder + "/E.ini", "1\n"); }) << false;
    QTest::newRow("the saved file another program removes right after its save")
        << rightAfterASave([](const QString& folder) { QVERIFY(QFile::remove(folder + "/b.ini")); }) << false;
    QTest::newRow("the saved file another program renames right after its save")
        << rightAfterASave([](const QString& folder) { QVERIFY(QFile::rename(folder + "/b.ini", folder + "/B3.ini")); })
        << false;
}

// Whoever changes the folder, the program itself or another program however soon after it,
// the next look lists the folder as it is now; a save of a listed macro leaves the listing
// as it was, not even compared name by name.
void TstMacroFolderListing::changesFollowedIntoTheListing()
{
    QFETCH(std::function<void(const QString& folder)>, change);
    QFETCH(bool, same);
    const QString folder = MacroStore::Folder();
    if (!ThreeMacrosInAWatchedFolder())
        QSKIP("the system does not tell this folder's changes: its times decide, as the rows above test");
    const QStringList before = MacroStore::List();
    QCOMPARE(before, (QStringList{"A", "b", "C"}));

    change(folder);
    const QStringList after = MacroStore::List();
    QCOMPARE(MacroFolderListing::Latest(), MacroStore::Files());
    QCOMPARE(after, MacroListNames(MacroStore::Files()));
    // Two copies of one list share their data.
    QCOMPARE(&after.constFirst() == &before.constFirst(), same);
    QCOMPARE(MacroStore::List(), after);
}

void TstMacroFolderListing::firstListingTakesTheSearchsJudgement_data()
{
    QTest::addColumn<std::function<void(const QString& folder)>>("change"); // after the search
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("then"); // each file judged by the listing
    using Change = std::function<void(const QString& folder)>;
    const QStringList all{"A", "b", "C"};
    QTest::newRow("nothing changed") << Change([](const QString&) {}) << QStringList{"b", "C"} << all;
    QTest::newRow("another macro saved") << Change([](const QString&) {
        QCOMPARE(MacroStore::Write("b", "2\n"), MacroStore::Result::Ok);
    }) << QStringList{"b", "C"} << all;
    QTest::newRow("the macro saved") << Change([](const QString&) {
        QCOMPARE(MacroStore::Write("A", "2\n"), MacroStore::Result::Ok);
    }) << all << all;
    QTest::newRow("its mode set") << Change([](const QString& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder + "/A.ini").constData(), 0600), 0);
    }) << all << all;
    QTest::newRow("a new macro") << Change([](const QString& folder) { WriteFile(folder + "/D.ini", "1\n"); })
                                 << QStringList{"b", "C", "D"} << QStringList{"A", "b", "C", "D"};
    QTest::newRow("a macro others may now write") << Change([](const QString& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder + "/C.ini").constData(), 0666), 0);
    }) << QStringList{"b"} << QStringList{"A", "b"};
}

// The first listing takes each file as the search of the per-user folder judged it, unless it
// changed since; the next listing judges each file itself.
void TstMacroFolderListing::firstListingTakesTheSearchsJudgement()
{
    QFETCH(std::function<void(const QString& folder)>, change);
    QFETCH(QStringList, first);
    QFETCH(QStringList, then);
    const QString folder = MacroStore::Folder();
    if (!ThreeMacrosInAWatchedFolder())
        QSKIP("the system does not tell this folder's changes: each file is judged by the listing");
    platform::JudgedFolder::Expect(folder);
    {
        // A judgement A.ini does not deserve: only the one kept can leave it out.
        const QByteArray path = QFile::encodeName(folder);
        platform::JudgedFolder::Judging judging(path, path);
        for (const char* name : {"A.ini", "b.ini", "C.ini"}) {
            struct stat entry { };
            QCOMPARE(::lstat(QFile::encodeName(folder + "/" + name).constData(), &entry), 0);
            judging.Note(name, entry,
                         name == QByteArray("A.ini") ? platform::PathFault::WritableByOthers
                                                     : platform::PathFault::None);
        }
        judging.Done();
    }
    change(folder);
    QCOMPARE(MacroListNames(MacroStore::Files()), first);
    QCOMPARE(MacroListNames(MacroStore::Files()), then);
}

// The program's own search at the start, with macro files of every kind the rule judges, and
// files added, changed and removed while it runs: the listing after it lists what a listing
// judging each file itself lists.
void TstMacroFolderListing::listingAfterTheProgramsSearch()
{
    const QString folder = MacroStore::Folder();
    for (int i = 0; i < 300; ++i)
        WriteFile(folder + QStringLiteral("/m%1.ini").arg(i, 3, 10, QLatin1Char('0')), "1\n");
    WriteFile(folder + "/open.ini", "1\n");
    QCOMPARE(::chmod(QFile::encodeName(folder + "/open.ini").constData(), 0666), 0);
    QCOMPARE(::link(QFile::encodeName(folder + "/m001.ini").constData(),
                    QFile::encodeName(folder + "/m001.bak").constData()),
             0);
    QVERIFY(QFile::link(folder + "/m002.ini", folder + "/link.ini"));
    bool searched = false;
    QObject asker;
    platform::AppPaths::searchRefusedEntries(
        &asker, [&searched] { searched = true; }, folder);
    // Changes while the search runs, each one before, during or after its look.
    for (int i = 0; i < 300; i += 7) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/m%1.ini").arg(i, 3, 10, QLatin1Char('0')));
        QCOMPARE(::chmod(path.constData(), i % 2 ? 0666 : 0600), 0);
    }
    WriteFile(folder + "/added.ini", "1\n");
    QVERIFY(QFile::remove(folder + "/m010.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(searched, 20000);
    const QStringList listed = MacroStore::Files();
    QCOMPARE(MacroStore::Files(), listed); // judged each file itself
    QVERIFY(listed.contains("added.ini"));
    QVERIFY(listed.contains("m000.ini"));
    for (const char* left : {"open.ini", "m001.ini", "m007.ini", "m010.ini"})
        QVERIFY2(!listed.contains(left), left);
}

void TstMacroFolderListing::pagesOwnChangeFollowed_data()
{
    // The page's own change of the folder of "A", "b" and "C", with what it tells: each macro
    // made (true) or removed.
    using Change = std::function<void(const QString& folder)>;
    using Told = QList<QPair<QString, bool>>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<Told>("told");
    QTest::addColumn<bool>("ownNames");    // the page's names a list of their own, not the listing's
    QTest::addColumn<bool>("sharedAfter"); // the page's names the listing's own afterwards
    QTest::addColumn<bool>("equalAfter");  // and equal to the folder's
    const auto ok = [](MacroStore::Result result) { QCOMPARE(result, MacroStore::Result::Ok); };
    const Change create([ok](const QString&) { ok(MacroStore::CreateEmpty("B2")); });
    QTest::newRow("New") << create << Told{{"B2", true}} << false << true << true;
    QTest::newRow("New, the page's own names") << create << Told{{"B2", true}} << true << false << true;
    QTest::newRow("an import") << Change([ok](const QString&) { ok(MacroStore::CreateWith("0", "1\n")); })
                               << Told{{"0", true}} << false << true << true;
    QTest::newRow("Rename") << Change([ok](const QString&) { ok(MacroStore::Rename("A", "D")); })
                            << Told{{"A", false}, {"D", true}} << false << true << true;
    QTest::newRow("Delete") << Change([ok](const QString&) { ok(MacroStore::Remove("C")); }) << Told{{"C", false}}
                            << false << true << true;
    QTest::newRow("Delete, the page's own names")
        << Change([ok](const QString&) { ok(MacroStore::Remove("C")); }) << Told{{"C", false}} << true << false << true;
    // The file made is not the program's to use: the page's row goes at its next look.
    QTest::newRow("New, others may write the file") << Change([create](const QString& folder) {
        create(folder);
        QCOMPARE(::chmod(QFile::encodeName(folder + "/B2.ini").constData(), 0666), 0);
    }) << Told{{"B2", true}} << false << true << true;
    // Another program removed it again before the page told it.
    QTest::newRow("New, removed at once") << Change([create](const QString& folder) {
        create(folder);
        QVERIFY(QFile::remove(folder + "/B2.ini"));
    }) << Told{{"B2", true}} << false << true
                                          << true;
    QTest::newRow("New, its file told by a look first") << Change([create](const QString&) {
        create(QString());
        QCOMPARE(MacroStore::List(), (QStringList{"A", "b", "B2", "C"}));
    }) << Told{{"B2", true}} << false << false << true;
    // Its place among names equal but for case is the folder's: a listing gives it.
    QTest::newRow("New, a name equal but for case")
        << Change([ok](const QString&) { ok(MacroStore::CreateEmpty("a")); }) << Told{{"a", true}} << false << false
        << false;
    QTest::newRow("New, a link in the folder") << Change([create](const QString& folder) {
        QVERIFY(QFile::link(folder + "/C.ini", folder + "/L.ini"));
        create(folder);
    }) << Told{{"B2", true}} << false << false << false;
}

// The page's own change is taken into the shared listing at once, and the page's names stay the
// listing's own: the next look finds them equal by their data alone. Whatever happened to the
// entry meanwhile, the next look gives the folder as it is.
void TstMacroFolderListing::pagesOwnChangeFollowed()
{
    using Told = QList<QPair<QString, bool>>;
    QFETCH(std::function<void(const QString& folder)>, change);
    QFETCH(Told, told);
    QFETCH(bool, ownNames);
    QFETCH(bool, sharedAfter);
    QFETCH(bool, equalAfter);
    const QString folder = MacroStore::Folder();
    if (!ThreeMacrosInAWatchedFolder())
        QSKIP("the system does not tell this folder's changes: its times decide, as the rows above test");
    QStringList names = MacroStore::List();
    if (ownNames) {
        names.append(QString()); // a list of its own, as equal as before
        names.removeLast();
    }
    change(folder);
    for (const auto& one : told)
        MacroFolderListing::FollowOwnChange(&names, one.first, one.second);
    const QStringList now = MacroStore::List();
    QCOMPARE(now, MacroListNames(MacroStore::Files()));
    QCOMPARE(names.constBegin() == now.constBegin(), sharedAfter);
    QCOMPARE(names == now, equalAfter);
}

QTEST_GUILESS_MAIN(TstMacroFolderListing)
#include "tst_macro_folderlisting.moc"
