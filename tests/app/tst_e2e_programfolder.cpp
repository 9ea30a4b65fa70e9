// The program started from a copy of its folder. Under a name of bytes that are no text (a Latin-1
// "café" under a UTF-8 locale) it reads its Config.ini, its texts and its pictures by the folder's
// bytes and opens in it what it opens in a folder of a plain name; where the folder cannot be
// reached by them (no /proc), one notice names it readably and nothing else is done. A UTF-8 name,
// as ever.

#include "StagedProgram.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// A folder name of UTF-8 text ("程序").
QByteArray Utf8Name()
{
    return QByteArrayLiteral("\xe7\xa8\x8b\xe5\xba\x8f");
}

class TstE2eProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ownFilesAreReadAsFromAPlainFolder_data();
    void ownFilesAreReadAsFromAPlainFolder();
    void anUnreachedFolderIsToldOnceAndNothingIsDone_data();
    void anUnreachedFolderIsToldOnceAndNothingIsDone();

private:
    struct Layout {
        QTemporaryDir dir;
        QByteArray base;
        QByteArray program; // the copied folder
        QProcessEnvironment environment;
    };
    // A copy of the program in `base`/`name`, its user's folders in `base`/user.
    static bool LayOut(Layout* at, const QByteArray& name);
    static QList<QByteArray> Sorted(const QSet<QByteArray>& set)
    {
        QList<QByteArray> list = set.values();
        std::sort(list.begin(), list.end());
        return list;
    }

    QSet<QByteArray> plain_; // what the program opens in its folder of a plain name as the window shows
};

bool TstE2eProgramFolder::LayOut(Layout* at, const QByteArray& name)
{
    at->base = QFile::encodeName(at->dir.path());
    at->program = at->base + '/' + name;
    const QDir user(at->dir.filePath(QStringLiteral("user")));
    at->environment = ownprocess::ProgramEnvironment(user, QFile::encodeName(user.filePath(QStringLiteral("data"))));
    return at->dir.isValid() && staged::CopyStage(at->dir.path(), at->program);
}

void TstE2eProgramFolder::initTestCase()
{
    Layout at;
    QVERIFY(LayOut(&at, "KV390X"));
    const staged::Run run = staged::RunStaged(at.program, at.environment, false);
    QVERIFY(run.ended);
    plain_ = run.opened;
    const auto opened = [this](const char* start) {
        return std::any_of(plain_.cbegin(), plain_.cend(),
                           [start](const QByteArray& file) { return file.startsWith(start); });
    };
    QVERIFY(opened("/usersetting/Config.ini"));
    QVERIFY(opened("/Language/"));
    QVERIFY(opened("/Picture/"));
    QVERIFY(!run.errors.contains(staged::UnreachedNotice()));
}

void TstE2eProgramFolder::ownFilesAreReadAsFromAPlainFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin-1") << kvtest::Latin1Cafe();
    QTest::newRow("Latin-1 beneath Latin-1") << kvtest::Latin1Cafe() + '/' + kvtest::Latin1Cafe();
    QTest::newRow("UTF-8") << Utf8Name();
}

// Config.ini, the language files and every picture the first window and its pages show are
// opened, as from a folder of a plain name (what the program opens later, from timers, aside),
// and nothing is told.
void TstE2eProgramFolder::ownFilesAreReadAsFromAPlainFolder()
{
    QFETCH(QByteArray, name);
    if (name.startsWith(kvtest::Latin1Cafe()) && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    Layout at;
    const kvtest::RemovedByBytes removed(at.base = QFile::encodeName(at.dir.path()));
    if (name.contains('/'))
        QCOMPARE(::mkdir((at.base + '/' + name.left(name.indexOf('/'))).constData(), 0700), 0);
    QVERIFY(LayOut(&at, name));
    const staged::Run run = staged::RunStaged(at.program, at.environment, false, plain_);
    const QByteArray missing = Sorted(plain_ - run.opened).join(' ');
    QVERIFY2(missing.isEmpty(), ("not opened: " + missing).constData());
    QVERIFY(run.ended);
    QVERIFY(!run.errors.contains(staged::UnreachedNotice()));
}

void TstE2eProgramFolder::anUnreachedFolderIsToldOnceAndNothingIsDone_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("reached");
    QTest::newRow("Latin-1") << kvtest::Latin1Cafe() << false;
    QTest::newRow("UTF-8") << Utf8Name() << true;
}

// Without /proc no folder is reached through a descriptor: a folder of a Latin-1 name is told in
// one notice, named readably, and the program makes, reads and starts nothing; a UTF-8 name is
// read by its text, as ever.
void TstE2eProgramFolder::anUnreachedFolderIsToldOnceAndNothingIsDone()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, reached);
    if (!reached && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                      QStringLiteral("mount -t tmpfs none /proc")})
        != 0)
        QSKIP("no mount namespace of the user's own here");
    Layout at;
    const kvtest::RemovedByBytes removed(at.base = QFile::encodeName(at.dir.path()));
    QVERIFY(LayOut(&at, name));
    const staged::Run run = staged::RunStaged(at.program, at.environment, true);
    QVERIFY(run.ended);
    QCOMPARE(run.opened.contains("/usersetting/Config.ini"), reached);
    QCOMPARE(run.errors.count(staged::UnreachedNotice()), reached ? 0 : 1);
    if (reached)
        return;
    QVERIFY(run.errors.contains(QFile::encodeName(at.dir.path()) + "/caf\xc3\xa9\n"));
    for (const char* folder : {"home", "data", "config", "run"})
        QCOMPARE(kvtest::NativeEntriesUnder(at.base + "/user/" + folder), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TstE2eProgramFolder)
#include "tst_e2e_programfolder.moc"
