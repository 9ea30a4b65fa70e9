// The mark of macros saved but not yet on the mouse: kept whole in its per-user file across
// starts, following renames, and whatever the file holds, read without harm.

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
    marks.Rename(QStringLiteral("beta"), QStringLiteral("gamma"));
    marks.Rename(QStringLiteral("absent"), QStringLiteral("delta"));
    marks.Remove(QStringLiteral("alpha 2"));

    UnsentMacros next; // the next start
    next.Load();
    for (const char* name : {"gamma", "中文"})
        QVERIFY2(next.Contains(QString::fromUtf8(name)), name);
    for (const char* name : {"alpha 2", "beta", "delta", "absent"})
        QVERIFY2(!next.Contains(QString::fromUtf8(name)), name);
    next.Remove(QStringLiteral("gamma"));
    next.Remove(QStringLiteral("中文"));
    QCOMPARE(FileBytes(), QByteArray());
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
    QTest::newRow("NUL and control bytes") << QByteArray("a\0b\nc\td\nok\n", 12) << QStringList{"ok"};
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
    for (const char* name : {"../up", "a/b", "x.ini", "", "a", "c\td", "bad", "one\r"})
        QVERIFY2(!marks.Contains(QString::fromUtf8(name)), name);
}

QTEST_GUILESS_MAIN(TstMacroUnsent)
#include "tst_macro_unsent.moc"
