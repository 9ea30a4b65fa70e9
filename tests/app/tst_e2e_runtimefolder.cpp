// The program started from a copy of its folder, where XDG_RUNTIME_DIR names a folder by bytes
// that are no text (a Latin-1 "café" under a UTF-8 locale): beside that folder nothing is made,
// neither by the program nor by Qt, which reads the name as text; the folder itself is made by
// its bytes where it is missing and may be (its way kept to the user), and not at all in a
// folder others may change. A UTF-8 name, as ever: Qt makes it where it is missing.

#include "StagedProgram.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TstE2eRuntimeFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingIsMadeBesideTheRuntimeFolder_data();
    void nothingIsMadeBesideTheRuntimeFolder();

private:
    QTemporaryDir dir_;
    QByteArray program_; // the copied folder
};

void TstE2eRuntimeFolder::initTestCase()
{
    QVERIFY(dir_.isValid());
    program_ = QFile::encodeName(dir_.filePath(QStringLiteral("KV390X")));
    QVERIFY(staged::CopyStage(dir_.path(), program_));
}

void TstE2eRuntimeFolder::nothingIsMadeBesideTheRuntimeFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("standing"); // the runtime folder stands before the start (0700)
    QTest::addColumn<bool>("open");     // its parent is open to all (0777): nothing of the program's goes in it
    QTest::addColumn<bool>("made");     // the parent holds the runtime folder after the start
    const QByteArray latin1 = kvtest::Latin1Cafe();
    const QByteArray utf8 = "caf\xc3\xa9";
    QTest::newRow("Latin-1, missing") << latin1 << false << false << true;
    QTest::newRow("Latin-1, standing") << latin1 << true << false << true;
    QTest::newRow("Latin-1, missing in an open folder") << latin1 << false << true << false;
    QTest::newRow("UTF-8, missing") << utf8 << false << false << true;
    QTest::newRow("UTF-8, standing") << utf8 << true << false << true;
    QTest::newRow("UTF-8, missing in an open folder") << utf8 << false << true << true;
}

// After a start that builds the window, the runtime folder's parent holds nothing but what it
// held and the runtime folder (0700), where that is made.
void TstE2eRuntimeFolder::nothingIsMadeBesideTheRuntimeFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, standing);
    QFETCH(bool, open);
    QFETCH(bool, made);
    if (name == kvtest::Latin1Cafe() && QFile::encodeName(QFile::decodeName(name)) == name)
        QSKIP("the file-name encoding takes every byte as text");
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const kvtest::RemovedByBytes removed(base);
    const QByteArray parent = base + "/parent";
    const QByteArray runtime = parent + '/' + name;
    QCOMPARE(::mkdir(parent.constData(), 0700), 0);
    QCOMPARE(::chmod(parent.constData(), open ? 0777 : 0700), 0);
    QVERIFY(!standing || ::mkdir(runtime.constData(), 0700) == 0);
    QVERIFY(kvtest::WriteNative(parent + "/notes", "the user's notes\n"));

    QProcessEnvironment environment = ownprocess::ProgramEnvironment(
        QDir(dir.filePath(QStringLiteral("user"))), QFile::encodeName(dir.filePath(QStringLiteral("user/data"))));
    ownprocess::SetByBytes(&environment, "XDG_RUNTIME_DIR", runtime);
    const staged::Run run = staged::RunStaged(program_, environment, false);
    QVERIFY(run.ended);
    QList<QByteArray> expected{"/notes"};
    if (made)
        expected.append('/' + name);
    std::sort(expected.begin(), expected.end());
    QList<QByteArray> held;
    for (const QByteArray& entry : kvtest::NativeEntriesUnder(parent)) {
        if (entry.count('/') == 1)
            held.append(entry);
    }
    QCOMPARE(held, expected);
    struct stat folder { };
    QVERIFY(!made || (::stat(runtime.constData(), &folder) == 0 && (folder.st_mode & 07777) == 0700));
    QCOMPARE(::chmod(parent.constData(), 0700), 0);
}

QTEST_GUILESS_MAIN(TstE2eRuntimeFolder)
#include "tst_e2e_runtimefolder.moc"
