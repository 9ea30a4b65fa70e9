// What the search of the per-user folder found in the files of the folder the listing expects
// is handed to the listing once, as it was found, except for the entries that changed since
// the search looked (the watch set before it read the folder tells them); nothing is handed
// over for another folder, a folder put in its place, a search that stopped, or once the
// listing went on without it. A listing that asks while the search judges the folder waits for it.

#include "NativeNames.h"

#include "platform/FolderRule.h"
#include "platform/JudgedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(std::function<void(const QDir& folder)>)

namespace {

using platform::JudgedFolder;
using platform::PathFault;
using Change = std::function<void(const QDir& folder)>;

void WriteFile(const QString& path, mode_t mode = 0600)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write("1\n"), qint64(2));
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat StatOf(const QString& path)
{
    struct stat entry { };
    ::lstat(QFile::encodeName(path).constData(), &entry);
    return entry;
}

// The folder's judgement as a search keeps it, with `fault` for each of its files.
void Judge(const QDir& folder, const QList<QPair<QByteArray, PathFault>>& files)
{
    const QByteArray path = QFile::encodeName(folder.absolutePath());
    JudgedFolder::Judging judging(path, path);
    for (const auto& file : files)
        judging.Note(file.first, StatOf(folder.filePath(QFile::decodeName(file.first))), file.second);
    judging.Done();
}

std::optional<JudgedFolder> TakeFor(const QDir& folder)
{
    const int fd = ::open(QFile::encodeName(folder.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::optional<JudgedFolder> judged = JudgedFolder::Take(folder.absolutePath(), fd);
    ::close(fd);
    return judged;
}

} // namespace

class TstPlatformJudgedFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchKeepsEachFilesFault();
    void changedEntriesAreLeftToTheListing_data();
    void changedEntriesAreLeftToTheListing();
    void nothingHandedOver_data();
    void nothingHandedOver();
    void listingWaitsForTheSearchJudgingTheFolder();
    void folderMadeAgainAfterItsListingIsKeptAgain();
    void aFolderOfALatin1NameIsKept();

private:
    std::unique_ptr<QTemporaryDir> base_;
    QDir folder_;
};

void TstPlatformJudgedFolder::init()
{
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    QVERIFY(QDir(base_->path()).mkpath("root/usersetting/MacroPage"));
    folder_ = QDir(base_->filePath("root/usersetting/MacroPage"));
    for (const char* name : {"a.ini", "b.ini", "c.ini"})
        WriteFile(folder_.filePath(name));
    JudgedFolder::Expect(folder_.absolutePath());
}

void TstPlatformJudgedFolder::cleanup()
{
    JudgedFolder::Expect(QString());
    base_.reset();
}

// The search of the whole per-user folder keeps, for each regular file of the folder expected,
// the fault it found: the same as the rule finds in it alone.
void TstPlatformJudgedFolder::searchKeepsEachFilesFault()
{
    WriteFile(folder_.filePath("open.ini"), 0666);
    QCOMPARE(::link(QFile::encodeName(folder_.filePath("c.ini")).constData(),
                    QFile::encodeName(folder_.filePath("c.bak")).constData()),
             0);
    QVERIFY(QFile::link(folder_.filePath("a.ini"), folder_.filePath("link.ini")));
    QVERIFY(folder_.mkdir("sub.ini"));
    const QByteArray root = QFile::encodeName(QDir(base_->filePath("root")).absolutePath());
    QCOMPARE(platform::FindRefusedEntries(root, ::geteuid()).size(), 3); // open.ini, c.ini, c.bak

    const std::optional<JudgedFolder> judged = TakeFor(folder_);
    QVERIFY(judged);
    for (const char* name : {"a.ini", "b.ini", "open.ini", "c.ini", "c.bak", "link.ini", "sub.ini", "none.ini"}) {
        const QByteArray path = QFile::encodeName(folder_.filePath(name));
        const bool regular = S_ISREG(StatOf(folder_.filePath(name)).st_mode);
        const std::optional<PathFault> fault = judged->FaultOf(name);
        QVERIFY2(fault.has_value() == regular, name);
        if (regular)
            QVERIFY2(*fault == platform::EntryFault(path, ::geteuid()), name);
    }
    QCOMPARE(judged->FaultOf("open.ini"), std::optional<PathFault>(PathFault::WritableByOthers));
    QCOMPARE(judged->FaultOf("c.bak"), std::optional<PathFault>(PathFault::SecondName));
    // Taken once: the listing follows the folder from then on.
    QVERIFY(!TakeFor(folder_));
}

void TstPlatformJudgedFolder::changedEntriesAreLeftToTheListing_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("bKept");  // b.ini's judgement still handed over
    QTest::addColumn<bool>("handed"); // any judgement
    // A file of two names keeps its judgement only while nothing changed.
    QTest::addColumn<bool>("cKept");
    QTest::newRow("nothing changed") << Change([](const QDir&) {}) << true << true << true;
    QTest::newRow("another file changed") << Change([](const QDir& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath("a.ini")).constData(), 0666), 0);
    }) << true << true << false;
    QTest::newRow("its mode changed") << Change([](const QDir& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath("b.ini")).constData(), 0666), 0);
    }) << false << true << false;
    QTest::newRow("its mode set again as it was") << Change([](const QDir& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath("b.ini")).constData(), 0600), 0);
    }) << false << true << false;
    QTest::newRow("a second name given to it") << Change([](const QDir& folder) {
        QCOMPARE(::link(QFile::encodeName(folder.filePath("b.ini")).constData(),
                        QFile::encodeName(folder.filePath("b.bak")).constData()),
                 0);
    }) << false << false << false;
    QTest::newRow("a second name of another file taken away")
        << Change([](const QDir& folder) { QVERIFY(QFile::remove(folder.filePath("c.bak"))); }) << true << true
        << false;
    QTest::newRow("removed") << Change([](const QDir& folder) { QVERIFY(QFile::remove(folder.filePath("b.ini"))); })
                             << false << true << false;
    QTest::newRow("another file put in its place") << Change([](const QDir& folder) {
        QVERIFY(::rename(QFile::encodeName(folder.filePath("a.ini")).constData(),
                         QFile::encodeName(folder.filePath("b.ini")).constData())
                == 0);
    }) << false << true << false;
}

// Whatever changed after the search looked is judged again by the listing; every other
// file's judgement is handed over as the search made it.
void TstPlatformJudgedFolder::changedEntriesAreLeftToTheListing()
{
    QFETCH(Change, change);
    QFETCH(bool, bKept);
    QFETCH(bool, handed);
    QFETCH(bool, cKept);
    QCOMPARE(::link(QFile::encodeName(folder_.filePath("c.ini")).constData(),
                    QFile::encodeName(folder_.filePath("c.bak")).constData()),
             0);
    // Judgements the files do not have now (c.ini aside): only the kept ones can give them.
    Judge(folder_, {{"a.ini", PathFault::OtherOwner},
                    {"b.ini", PathFault::WritableByOthers},
                    {"c.ini", PathFault::SecondName},
                    {"c.bak", PathFault::SecondName}});
    change(folder_);
    const std::optional<JudgedFolder> judged = TakeFor(folder_);
    QCOMPARE(judged.has_value(), handed);
    if (!judged)
        return; // a file of two names now: the listing judges the whole folder itself
    QCOMPARE(judged->FaultOf("b.ini"), bKept ? std::optional<PathFault>(PathFault::WritableByOthers) : std::nullopt);
    QCOMPARE(judged->FaultOf("c.ini"), cKept ? std::optional<PathFault>(PathFault::SecondName) : std::nullopt);
    QCOMPARE(judged->FaultOf("d.ini"), std::nullopt);
}

void TstPlatformJudgedFolder::nothingHandedOver_data()
{
    QTest::addColumn<Change>("between"); // after the judgement, before the listing asks
    QTest::addColumn<bool>("stopped");   // the search stopped before the folder's end
    QTest::addColumn<bool>("other");     // the search judged another folder
    QTest::newRow("the search stopped") << Change([](const QDir&) {}) << true << false;
    QTest::newRow("another folder judged") << Change([](const QDir&) {}) << false << true;
    QTest::newRow("the folder moved away, another in its place") << Change([](const QDir& folder) {
        QVERIFY(QDir().rename(folder.absolutePath(), folder.absolutePath() + ".old"));
        QVERIFY(QDir().mkdir(folder.absolutePath()));
    }) << false << false;
    QTest::newRow("the folder removed, made again") << Change([](const QDir& folder) {
        QVERIFY(QDir(folder.absolutePath()).removeRecursively());
        QVERIFY(QDir().mkdir(folder.absolutePath()));
    }) << false << false;
    QTest::newRow("another folder expected since")
        << Change([](const QDir& folder) { JudgedFolder::Expect(folder.absoluteFilePath("..")); }) << false << false;
}

void TstPlatformJudgedFolder::nothingHandedOver()
{
    QFETCH(Change, between);
    QFETCH(bool, stopped);
    QFETCH(bool, other);
    {
        const QDir judgedFolder = other ? QDir(folder_.absoluteFilePath("..")) : folder_;
        const QByteArray path = QFile::encodeName(judgedFolder.absolutePath());
        JudgedFolder::Judging judging(path, path);
        judging.Note("b.ini", StatOf(folder_.filePath("b.ini")), PathFault::WritableByOthers);
        if (!stopped)
            judging.Done();
    }
    between(folder_);
    QVERIFY(!TakeFor(folder_));
    // Once the listing went on without it, the search keeps nothing for it.
    Judge(folder_, {{"b.ini", PathFault::WritableByOthers}});
    QVERIFY(!TakeFor(folder_));
}

// The search has read the folder and judges its files while the listing asks: the listing
// waits for the judgement rather than judging each file again.
void TstPlatformJudgedFolder::listingWaitsForTheSearchJudgingTheFolder()
{
    std::atomic<bool> judging{false};
    std::thread search([this, &judging] {
        const QByteArray path = QFile::encodeName(folder_.absolutePath());
        JudgedFolder::Judging inProgress(path, path);
        judging = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        inProgress.Note("b.ini", StatOf(folder_.filePath("b.ini")), PathFault::WritableByOthers);
        inProgress.Done();
    });
    while (!judging)
        std::this_thread::yield();
    const std::optional<JudgedFolder> judged = TakeFor(folder_);
    search.join();
    QVERIFY(judged);
    QCOMPARE(judged->FaultOf("b.ini"), std::optional<PathFault>(PathFault::WritableByOthers));
}

// The next search after a listing (of the folder, or of one made again in its place) keeps its
// judgement for the next listing.
void TstPlatformJudgedFolder::folderMadeAgainAfterItsListingIsKeptAgain()
{
    QVERIFY(!TakeFor(folder_));
    QVERIFY(QDir(folder_.absolutePath()).removeRecursively());
    QVERIFY(QDir().mkdir(folder_.absolutePath()));
    WriteFile(folder_.filePath("b.ini"));
    JudgedFolder::Expect(folder_.absolutePath());
    Judge(folder_, {{"b.ini", PathFault::WritableByOthers}});
    const std::optional<JudgedFolder> judged = TakeFor(folder_);
    QVERIFY(judged);
    QCOMPARE(judged->FaultOf("b.ini"), std::optional<PathFault>(PathFault::WritableByOthers));
}

// The folder expected is the user's link to a folder of a Latin-1 name ("café", é the one byte E9,
// no UTF-8), which the search judges by the bytes of its real path: its judgement is kept for the
// listing as any other's.
void TstPlatformJudgedFolder::aFolderOfALatin1NameIsKept()
{
    const kvtest::RemovedByBytes removed(QFile::encodeName(base_->path()));
    const QByteArray real = QFile::encodeName(base_->path()) + '/' + kvtest::Latin1Cafe();
    QCOMPARE(::mkdir(real.constData(), 0700), 0);
    QVERIFY(kvtest::WriteNative(real + "/a.ini", "1\n"));
    const QDir linked(base_->filePath("root/usersetting/Linked"));
    QCOMPARE(::symlink(real.constData(), QFile::encodeName(linked.absolutePath()).constData()), 0);
    JudgedFolder::Expect(linked.absolutePath());
    {
        JudgedFolder::Judging judging(QFile::encodeName(linked.absolutePath()), real);
        struct stat entry { };
        QCOMPARE(::lstat((real + "/a.ini").constData(), &entry), 0);
        judging.Note("a.ini", entry, PathFault::None);
        judging.Done();
    }
    const std::optional<JudgedFolder> judged = TakeFor(linked);
    QVERIFY(judged);
    QCOMPARE(judged->FaultOf("a.ini"), std::optional<PathFault>(PathFault::None));
}

QTEST_GUILESS_MAIN(TstPlatformJudgedFolder)
#include "tst_platform_judgedfolder.moc"
