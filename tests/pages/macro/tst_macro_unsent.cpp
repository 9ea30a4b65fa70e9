// The mark of macros saved but not yet on the mouse: kept whole in its per-user file across
// starts, following renames, whatever the file holds read without harm, and never made in
// memory alone.

#include "ReadOnlyFile.h"

#include "pages/macro/UnsentMacros.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstMacroUnsent : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marksOutliveTheRun();
    void everyMarkOutlivesANewOne_data();
    void everyMarkOutlivesANewOne();
    void markThatCannotBeSavedIsNotMade_data();
    void markThatCannotBeSavedIsNotMade();
    void formerNameStaysWithTheFirstRename();
    void anyFileReadsSafely_data();
    void anyFileReadsSafely();

private:
    static QByteArray FileBytes();
    std::unique_ptr<QTemporaryDir> root_;
};

void TstMacroUnsent::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    platform::AppPaths::setUserRootForTesting(root_->path());
    QVERIFY(QDir().mkpath(root_->path() + QStringLiteral("/usersetting")));
}

void TstMacroUnsent::cleanup()
{
    platform::AppPaths::setUserRootForTesting(QString());
    root_.reset();
}

QByteArray TstMacroUnsent::FileBytes()
{
    QFile file(UnsentMacros::Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

void TstMacroUnsent::marksOutliveTheRun()
{
    UnsentMacros marks;
    marks.Load();
    marks.Remove(QStringLiteral("none"));
    QCOMPARE(FileBytes(), QByteArray("missing")); // nothing marked, nothing written
    marks.Insert(QStringLiteral("beta"));
    marks.Insert(QStringLiteral("alpha 2"));
    marks.Insert(QStringLiteral("中文"));
    marks.Insert(QStringLiteral("beta"));
    QCOMPARE(FileBytes(), QByteArray("alpha 2\nbeta\n") + QStringLiteral("中文").toUtf8() + "\n");
    // A rename marks the new name with the old one, marked or not, among its former names;
    // the page removes the old mark once the file has its new name.
    marks.Rename(QStringLiteral("beta"), QStringLiteral("gamma"));
    marks.Remove(QStringLiteral("beta"));
    marks.Rename(QStringLiteral("gamma"), QStringLiteral("epsilon"));
    marks.Remove(QStringLiteral("gamma"));
    marks.Rename(QStringLiteral("absent"), QStringLiteral("delta"));
    marks.Remove(QStringLiteral("alpha 2"));
    QCOMPARE(FileBytes(), QByteArray("delta\tabsent\nepsilon\tbeta\tgamma\n") + QStringLiteral("中文").toUtf8() + "\n");

    UnsentMacros next; // the next start
    next.Load();
    for (const char* name : {"epsilon", "delta", "中文"})
        QVERIFY2(next.Contains(QString::fromUtf8(name)), name);
    for (const char* name : {"alpha 2", "beta", "gamma", "absent"})
        QVERIFY2(!next.Contains(QString::fromUtf8(name)), name);
    QCOMPARE(next.FormerNames(QStringLiteral("epsilon")), (QStringList{"beta", "gamma"}));
    QCOMPARE(next.RenamedFrom(QStringLiteral("gamma")), QStringLiteral("epsilon"));
    QCOMPARE(next.RenamedFrom(QStringLiteral("absent")), QStringLiteral("delta"));
    QCOMPARE(next.RenamedFrom(QStringLiteral("epsilon")), QString());
    for (const char* name : {"epsilon", "delta", "中文"})
        next.Remove(QString::fromUtf8(name));
    QCOMPARE(FileBytes(), QByteArray());
}

// However many marks the file holds, each is read, and a new one is added to them all; of a
// file past what is read, the marks read are written back with the new one (the tail the
// page never writes holds no marks), so that a damaged long file stops no later mark.
void TstMacroUnsent::everyMarkOutlivesANewOne_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("readWhole");
    QTest::newRow("10,000 marks") << 10000 << true;
    QTest::newRow("1,000,000 marks, past what is read") << 1000000 << false;
}

void TstMacroUnsent::everyMarkOutlivesANewOne()
{
    QFETCH(int, count);
    QFETCH(bool, readWhole);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral("macro name number %1\n").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
    {
        QFile file(UnsentMacros::Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    UnsentMacros marks;
    marks.Load();
    const auto name = [](int i) { return QStringLiteral("macro name number %1").arg(i, 7, 10, QLatin1Char('0')); };
    QVERIFY(marks.Contains(name(0)));
    QVERIFY(marks.Contains(name(9999)));
    QCOMPARE(marks.Contains(name(count - 1)), readWhole);
    const int read = marks.Names().size();
    QVERIFY(marks.Insert(QStringLiteral("new")));
    UnsentMacros next;
    next.Load();
    QVERIFY(next.Contains(QStringLiteral("new")));
    QCOMPARE(next.Names(), marks.Names());
    QCOMPARE(next.Names().size(), read + 1);
    QVERIFY(next.Contains(name(read - 1)));
    if (readWhole)
        QCOMPARE(read, count);
}

// A mark that cannot be saved is not made, in memory either: the page fails the save or the
// rename that needs it, and tells the user.
void TstMacroUnsent::markThatCannotBeSavedIsNotMade_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("a read-only file") << "read-only";
    QTest::newRow("a folder in its place") << "folder";
}

void TstMacroUnsent::markThatCannotBeSavedIsNotMade()
{
    QFETCH(QString, place);
    const QByteArray before = "alpha\tbeta\n";
    {
        QFile file(UnsentMacros::Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), qint64(before.size()));
    }
    UnsentMacros marks;
    marks.Load();
    std::unique_ptr<ReadOnlyFile> readOnly;
    if (place == "folder") {
        QVERIFY(QFile::remove(UnsentMacros::Path()));
        QVERIFY(QDir().mkpath(UnsentMacros::Path()));
    } else {
        readOnly = std::make_unique<ReadOnlyFile>(UnsentMacros::Path());
        if (!readOnly->made())
            QSKIP("the file system here cannot make a file read-only for root");
    }
    QVERIFY(!marks.Insert(QStringLiteral("gamma")));
    QVERIFY(!marks.Contains(QStringLiteral("gamma")));
    QVERIFY(!marks.Rename(QStringLiteral("alpha"), QStringLiteral("delta")));
    QVERIFY(!marks.Contains(QStringLiteral("delta")));
    QCOMPARE(marks.Names(), QStringList{"alpha"});
    QCOMPARE(marks.FormerNames(QStringLiteral("alpha")), QStringList{"beta"});
    QVERIFY(marks.Insert(QStringLiteral("alpha"))); // marked already: nothing to save
    if (readOnly)
        QCOMPARE(FileBytes(), before);
}

// A name an earlier rename took as its former name stays that rename's: a key holding it
// holds the macro renamed first, not the one that took the name afterwards.
void TstMacroUnsent::formerNameStaysWithTheFirstRename()
{
    UnsentMacros marks;
    marks.Load();
    QVERIFY(marks.Rename(QStringLiteral("b5"), QStringLiteral("xr")));
    QVERIFY(marks.Insert(QStringLiteral("b5"))); // a new macro named b5
    QVERIFY(marks.Rename(QStringLiteral("b5"), QStringLiteral("yy")));
    marks.Remove(QStringLiteral("b5"));
    QCOMPARE(marks.FormerNames(QStringLiteral("xr")), QStringList{"b5"});
    QCOMPARE(marks.FormerNames(QStringLiteral("yy")), QStringList());
    QCOMPARE(marks.RenamedFrom(QStringLiteral("b5")), QStringLiteral("xr"));
    QCOMPARE(FileBytes(), QByteArray("xr\tb5\nyy\n"));
}

void TstMacroUnsent::anyFileReadsSafely_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("no final line end, Windows line ends") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
    QTest::newRow("names a macro cannot have")
        << QByteArray("../up\na/b\n.hidden\nx.ini\n\nthis name is far longer than thirty bytes\nok\n")
        << QStringList{"ok"};
    QTest::newRow("bytes that are not UTF-8") << QByteArray("bad\xff\xfe\nok\n") << QStringList{"ok"};
    QTest::newRow("NUL and control bytes") << QByteArray(
        "a\0b\nc\x01"
        "d\nok\n",
        11) << QStringList{"ok"};
    QTest::newRow("former names, some no macro names")
        << QByteArray("new\told\t../up\tnew\t\tbad\xff\nok\n") << QStringList{"new", "ok"};
    QTest::newRow("far too long") << QByteArray(100 * 1024, 'a') << QStringList();
    QTest::newRow("a folder in its place") << QByteArray("folder") << QStringList();
}

void TstMacroUnsent::anyFileReadsSafely()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, marked);
    UnsentMacros marks;
    marks.Insert(QStringLiteral("from before")); // what a load replaces
    if (bytes == "folder") {
        QVERIFY(QFile::remove(UnsentMacros::Path()));
        QVERIFY(QDir().mkpath(UnsentMacros::Path()));
    } else {
        QFile file(UnsentMacros::Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    marks.Load();
    QVERIFY(!marks.Contains(QStringLiteral("from before")));
    for (const QString& name : marked)
        QVERIFY2(marks.Contains(name), qPrintable(name));
    if (marks.Contains(QStringLiteral("new")))
        QCOMPARE(marks.FormerNames(QStringLiteral("new")), QStringList{"old"});
    for (const char* name : {"../up", "a/b", "x.ini", "", "a",
                             "c\x01"
                             "d",
                             "bad", "one\r", "old"})
        QVERIFY2(!marks.Contains(QString::fromUtf8(name)), name);
}

QTEST_GUILESS_MAIN(TstMacroUnsent)
#include "tst_macro_unsent.moc"
