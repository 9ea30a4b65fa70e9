// The mark of macros saved but not yet on the mouse: kept whole in its per-user file across
// starts, following renames, whatever the file holds read without harm, and never made in
// memory alone.

#include "MarkFileShapes.h"
#include "ReadOnlyFile.h"
#include "ThreadCpuTime.h"

#include "device/SaveWhole.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

#include <limits>
#include <map>

Q_DECLARE_METATYPE(MarkFields)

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
    void linesMakeMarks_data();
    void linesMakeMarks();
    void manyMarksInAnyOrder();
    void removalsLaterAreSavedOnce();
    void formerNamesForgottenLeaveEveryMark();
    void markHoldsWhatTheFileHeld_data();
    void markHoldsWhatTheFileHeld();
    void markKeepsWhatItWasMadeWith();
    void fileReadInTimeOfItsSize_data();
    void fileReadInTimeOfItsSize();

private:
    static QByteArray FileBytes();
    // The marks a file of `bytes` holds.
    static UnsentMacros LoadedFrom(const QByteArray& bytes)
    {
        WriteFile(bytes);
        UnsentMacros marks;
        marks.Load();
        return marks;
    }
    // Counts in *saves the files replaced until the guard it gives ends.
    static auto CountSaves(int* saves)
    {
        SetAfterSaveStepForTesting([saves](SaveStep step) { *saves += step == SaveStep::Replaced; });
        return qScopeGuard([] { SetAfterSaveStepForTesting({}); });
    }
    static void WriteFile(const QByteArray& bytes);
    // Each mark as the file holds it: its name, then a tab before each former name.
    static QStringList Lines(const UnsentMacros& marks);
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

void TstMacroUnsent::WriteFile(const QByteArray& bytes)
{
    QFile file(UnsentMacros::Path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList TstMacroUnsent::Lines(const UnsentMacros& marks)
{
    QStringList lines;
    for (const QString& name : marks.Names())
        lines << (QStringList{name} + marks.FormerNames(name)).join(QLatin1Char('\t'));
    return lines;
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

// What the lines of a file, whatever wrote it, mark: one mark a name, the marks in the order of
// their names (QString's, UTF-16 unit by unit), the former names of all the lines of a name
// each once in the order first met, and the first mark by name that lists a former name the
// one renamed from it. `renamed`: "former>marked macro".
void TstMacroUnsent::linesMakeMarks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("renamed");
    QTest::newRow("names out of order") << QByteArray("zeta\nalpha\nmid\n") << QStringList{"alpha", "mid", "zeta"}
                                        << QStringList();
    QTest::newRow("a name on several lines") << QByteArray("b\tx\na\nb\ty\tx\nb\nb\tz\n")
                                             << QStringList{"a", "b\tx\ty\tz"} << QStringList{"x>b", "y>b", "z>b"};
    QTest::newRow("former names repeated on a line, its own name among them")
        << QByteArray("c\td\tc\td\te\n") << QStringList{"c\td\te"} << QStringList{"d>c", "e>c"};
    QTest::newRow("a former name two marks list")
        << QByteArray("b\tx\na\tx\n") << QStringList{"a\tx", "b\tx"} << QStringList{"x>a"};
    QTest::newRow("a former name that is marked itself")
        << QByteArray("a\tb\nb\n") << QStringList{"a\tb", "b"} << QStringList{"b>a"};
    QTest::newRow("Windows line ends after former names")
        << QByteArray("a\tb\r\nc\r\n") << QStringList{"a\tb", "c"} << QStringList{"b>a"};
    QTest::newRow("carriage returns inside lines")
        << QByteArray("a\rb\nc\r\r\nd\r\te\n\r\nok") << QStringList{"ok"} << QStringList();
    QTest::newRow("empty fields") << QByteArray("\tx\na\t\t\tb\t\n\n\t\n") << QStringList{"a\tb"} << QStringList{"b>a"};
    QTest::newRow("names past ASCII") << QStringLiteral("\uff01\n\U0001f600\nb\n\u00e4\t\uff01\n").toUtf8()
                                      << QStringList{"b", QStringLiteral("\u00e4\t\uff01"),
                                                     QStringLiteral("\U0001f600"), QStringLiteral("\uff01")}
                                      << QStringList{QStringLiteral("\uff01>\u00e4")};
}

void TstMacroUnsent::linesMakeMarks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, renamed);
    WriteFile(bytes);
    UnsentMacros read;
    read.Load();
    QCOMPARE(Lines(read), marks);
    for (const QString& rename : renamed)
        QCOMPARE(read.RenamedFrom(rename.section(QLatin1Char('>'), 0, 0)), rename.section(QLatin1Char('>'), 1));
}

// A file of a million marks in another program's order, a few names on two lines: every mark
// read as its lines say; the file written back whole, sorted; half the marks removed at once.
void TstMacroUnsent::manyMarksInAnyOrder()
{
    constexpr int Count = 1000000;
    const auto name = [](int n) { return QStringLiteral("m%1").arg(n, 7, 10, QLatin1Char('0')); };
    QByteArray bytes;
    std::map<int, QStringList> formers; // as the lines give them, each once
    const auto add = [&](int n, const QStringList& names) {
        bytes += (QStringList{name(n)} + names).join(QLatin1Char('\t')).toLatin1() + '\n';
        for (const QString& former : names) {
            if (!formers[n].contains(former))
                formers[n] << former;
        }
    };
    for (int i = 0; i < Count; ++i) {
        const int n = int(qint64(i) * 7919 % Count); // every name once, out of order
        add(n, n % 50000 < 2 ? QStringList{QStringLiteral("f%1").arg(n)} : QStringList());
        if (i % 100000 == 0)
            add(n, {QStringLiteral("g%1").arg(n), QStringLiteral("f%1").arg(n)});
    }
    WriteFile(bytes);
    UnsentMacros marks;
    marks.Load();
    QStringList sorted;
    QByteArray written;
    for (int n = 0; n < Count; ++n) {
        sorted << name(n);
        const QStringList line = QStringList{name(n)} + (formers.count(n) ? formers[n] : QStringList());
        written += line.join(QLatin1Char('\t')).toLatin1() + '\n';
    }
    QCOMPARE(marks.Names(), sorted);
    for (const auto& [n, names] : formers) {
        QCOMPARE(marks.FormerNames(name(n)), names);
        for (const QString& former : names)
            QCOMPARE(marks.RenamedFrom(former), name(n));
    }
    QVERIFY(marks.Insert(QStringLiteral("new")));
    QVERIFY(FileBytes() == written + "new\n");

    QStringList even;
    for (int n = Count - 2; n >= 0; n -= 2)
        even << name(n);
    marks.Remove(even);
    QStringList odd;
    for (int n = 1; n < Count; n += 2)
        odd << name(n);
    UnsentMacros next;
    next.Load();
    for (const UnsentMacros* left : {&marks, &next}) {
        QCOMPARE(left->Names(), odd + QStringList{"new"});
        QCOMPARE(left->RenamedFrom(QStringLiteral("f0")), QString());
        QCOMPARE(left->FormerNames(name(50001)), QStringList{"f50001"});
    }
    // All but three go: what is kept stays as it was, and takes more marks.
    odd.removeOne(name(50001));
    odd.removeOne(name(3));
    marks.Remove(odd);
    QVERIFY(marks.Rename(name(3), QStringLiteral("m3")));
    QCOMPARE(FileBytes(),
             name(3).toLatin1() + "\n" + name(50001).toLatin1() + "\tf50001\nm3\t" + name(3).toLatin1() + "\nnew\n");
    QCOMPARE(marks.RenamedFrom(QStringLiteral("f50001")), name(50001));
    QCOMPARE(marks.RenamedFrom(name(3)), QStringLiteral("m3"));
    QVERIFY(marks.Contains(QStringLiteral("new")));
    QVERIFY(!marks.Contains(name(1)));
}

// Marks the keys of a device image unmark one after the other go from the file in one save.
void TstMacroUnsent::removalsLaterAreSavedOnce()
{
    UnsentMacros marks = LoadedFrom("a\nb\tx\nc\nd\n");
    int saves = 0;
    const auto unhook = CountSaves(&saves);
    marks.RemoveLater(QStringLiteral("a"));
    marks.RemoveLater(QStringLiteral("b"));
    marks.RemoveLater(QStringLiteral("none"));
    QVERIFY(!marks.Contains(QStringLiteral("a")));
    QVERIFY(!marks.Contains(QStringLiteral("b")));
    QCOMPARE(marks.RenamedFrom(QStringLiteral("x")), QString());
    QCOMPARE(FileBytes(), QByteArray("a\nb\tx\nc\nd\n"));
    QCOMPARE(saves, 0);
    marks.SaveRemovals();
    QCOMPARE(FileBytes(), QByteArray("c\nd\n"));
    QCOMPARE(saves, 1);
    marks.SaveRemovals(); // nothing left to save
    QCOMPARE(saves, 1);
    // A removal left for later goes with the next save of the marks, whatever it is.
    marks.RemoveLater(QStringLiteral("c"));
    QVERIFY(marks.Insert(QStringLiteral("e")));
    QCOMPARE(FileBytes(), QByteArray("d\ne\n"));
    QCOMPARE(saves, 2);
    marks.RemoveLater(QStringLiteral("d"));
    marks.Remove(QStringLiteral("none"));
    QCOMPARE(FileBytes(), QByteArray("e\n"));
    QCOMPARE(saves, 3);
}

// Former names forgotten leave every mark that lists them, in memory and in the file, with one
// save; the marks stay, a mark with none left as a plain one, and a file read again agrees.
void TstMacroUnsent::formerNamesForgottenLeaveEveryMark()
{
    UnsentMacros marks = LoadedFrom("a\tb5\tx\nc\tx\nd\te\nf\n");
    int saves = 0;
    const auto unhook = CountSaves(&saves);
    marks.ForgetFormerName(QStringLiteral("none"));
    QCOMPARE(saves, 0);
    marks.ForgetFormerNames(
        [](QStringView former) { return former == QLatin1String("x") || former == QLatin1String("e"); });
    QCOMPARE(saves, 1);
    QCOMPARE(FileBytes(), QByteArray("a\tb5\nc\nd\nf\n"));
    QCOMPARE(marks.RenamedFrom(QStringLiteral("x")), QString());
    QCOMPARE(marks.RenamedFrom(QStringLiteral("b5")), QStringLiteral("a"));
    QCOMPARE(marks.Names(), (QStringList{"a", "c", "d", "f"}));
    marks.ForgetFormerName(QStringLiteral("b5"));
    QCOMPARE(FileBytes(), QByteArray("a\nc\nd\nf\n"));
    UnsentMacros read;
    read.Load();
    QCOMPARE(Lines(read), Lines(marks));
    // A mark renamed again after its former names went takes new ones as any other.
    QVERIFY(marks.Rename(QStringLiteral("c"), QStringLiteral("g")));
    QCOMPARE(marks.FormerNames(QStringLiteral("g")), QStringList{"c"});
}

namespace {

const QByteArray kSaved = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
const QByteArray kOther = "255\n0x04 1 0\n300ms\n0x04 1 1\n";

} // namespace

// A line of the file, whatever build wrote it: a mark stands while the file holds what the mark
// was made with; an older build's mark, or one whose digest field is damaged, stands whatever
// the file holds, as that build's marks did; the digest field is never a former name.
// `holds`: whether the mark stands on a file holding kSaved, on one holding kOther, and on one
// that cannot be read (which tells nothing of what it holds), as "yny".
void TstMacroUnsent::markHoldsWhatTheFileHeld_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("holds");
    const QByteArray saved = DigestField(kSaved);
    QTest::newRow("an older build's mark") << QByteArray("alpha\n") << QStringList{"alpha"} << "yyy";
    QTest::newRow("an older build's rename") << QByteArray("alpha\tbeta\n") << QStringList{"alpha\tbeta"} << "yyy";
    QTest::newRow("a mark with what its file held") << "alpha\t" + saved + "\n" << QStringList{"alpha"} << "yny";
    QTest::newRow("a rename with what its file held") << "alpha\tbeta\t" + saved + "\tgamma\r\n"
                                                      << QStringList{"alpha\tbeta\tgamma"} << "yny";
    QTest::newRow("two digests, a save on its way to the file") << "alpha\t" + saved + "\t" + DigestField(kOther) + "\n"
                                                                << QStringList{"alpha"} << "yyy";
    QTest::newRow("a digest repeated") << "alpha\t" + saved + "\t" + saved + "\n" << QStringList{"alpha"} << "yny";
    QTest::newRow("the digest on the name's second line") << "alpha\tbeta\nalpha\t" + saved + "\n"
                                                          << QStringList{"alpha\tbeta"} << "yny";
    QTest::newRow("a digest cut short") << "alpha\t" + saved.chopped(1) + "\n" << QStringList{"alpha"} << "yyy";
    QTest::newRow("a digest too long") << "alpha\t" + saved + "0\n" << QStringList{"alpha"} << "yyy";
    QTest::newRow("a digest that is no hex") << "alpha\t" + saved.chopped(1) + "g\n" << QStringList{"alpha"} << "yyy";
    QTest::newRow("a digest of another name") << "alpha\tsave:" + saved.mid(6) + "\n" << QStringList{"alpha"} << "yyy";
    QTest::newRow("a digest alone on a line") << saved + "\n" << QStringList() << "yyy";
}

void TstMacroUnsent::markHoldsWhatTheFileHeld()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, marks);
    QFETCH(QString, holds);
    const UnsentMacros read = LoadedFrom(bytes);
    QCOMPARE(Lines(read), marks);
    QString held;
    for (const std::optional<QByteArray>& file :
         {std::optional<QByteArray>(kSaved), std::optional<QByteArray>(kOther), std::optional<QByteArray>()})
        held += read.FileHoldsMark(QStringLiteral("alpha"), file) ? 'y' : 'n';
    QCOMPARE(held, holds);
}

// What a save or a rename marks with is written with the mark, each file once, read again at the
// next start and kept through a rename; a new save replaces it, and one without it leaves none.
void TstMacroUnsent::markKeepsWhatItWasMadeWith()
{
    UnsentMacros marks;
    marks.Load();
    QVERIFY(marks.Insert(QStringLiteral("alpha"), {kOther, kSaved}));
    QCOMPARE(FileBytes(), "alpha\t" + DigestField(kOther) + "\t" + DigestField(kSaved) + "\n");
    QVERIFY(marks.FileHoldsMark(QStringLiteral("alpha"), kOther));
    QVERIFY(marks.Insert(QStringLiteral("alpha"), {kSaved, kSaved}));
    QCOMPARE(FileBytes(), "alpha\t" + DigestField(kSaved) + "\n");
    int saves = 0;
    {
        const auto counted = CountSaves(&saves);
        QVERIFY(marks.Insert(QStringLiteral("alpha"), {kSaved})); // the same: nothing to save
    }
    QCOMPARE(saves, 0);
    // Renamed: the new name keeps what alpha's mark kept, whatever the file holds by then; a
    // macro with no mark takes what its file holds.
    QVERIFY(marks.Rename(QStringLiteral("alpha"), QStringLiteral("gamma"), kOther));
    marks.Remove(QStringLiteral("alpha"));
    QVERIFY(marks.Rename(QStringLiteral("beta"), QStringLiteral("delta"), kOther));
    QVERIFY(marks.Rename(QStringLiteral("zeta"), QStringLiteral("eta"))); // its file could not be read
    QCOMPARE(FileBytes(),
             "delta\tbeta\t" + DigestField(kOther) + "\neta\tzeta\ngamma\talpha\t" + DigestField(kSaved) + "\n");

    UnsentMacros next; // the next start
    next.Load();
    QVERIFY(next.FileHoldsMark(QStringLiteral("gamma"), kSaved));
    QVERIFY(!next.FileHoldsMark(QStringLiteral("gamma"), kOther));
    QVERIFY(next.FileHoldsMark(QStringLiteral("delta"), kOther));
    QVERIFY(next.FileHoldsMark(QStringLiteral("eta"), kOther));
    QCOMPARE(next.FormerNames(QStringLiteral("gamma")), QStringList{"alpha"});
    // Saved again: the former names stay, what the file holds is the new save.
    QVERIFY(next.Insert(QStringLiteral("gamma"), {kOther}));
    QVERIFY(next.FileHoldsMark(QStringLiteral("gamma"), kOther));
    QVERIFY(!next.FileHoldsMark(QStringLiteral("gamma"), kSaved));
    QCOMPARE(next.FormerNames(QStringLiteral("gamma")), QStringList{"alpha"});
    QVERIFY(next.Insert(QStringLiteral("gamma")));
    QVERIFY(next.FileHoldsMark(QStringLiteral("gamma"), kSaved));
    QVERIFY(next.FileHoldsMark(QStringLiteral("nothing marked"), std::nullopt));
    // Half the marks gone at once: what the rest hold stays with them.
    next.Remove(QStringList{"eta", "gamma"});
    QCOMPARE(FileBytes(), "delta\tbeta\t" + DigestField(kOther) + "\n");
}

// A file, whatever another program or a hand left in it, is read in a time that grows with its
// size, times the log of a mark's fields where they are out of order: not with the square of the
// fields of one mark, on one line or on many lines of its name, nor of former names that share
// one hash (a set of them by hash looks at each among all the others). Four times the fields
// take four to five times the processor time here (the log, and caches the larger file
// outgrows), up to 7 times with twelve such tests at once on eight processors; the square
// took 12 to 21 times. The bound of ten lies between them. Each size's least of seven reads,
// the two read in turn, by the thread's processor time, not the clock, so that a busy machine
// that holds a read back changes nothing, and one that slows a read now and then changes the
// least little. What is read is what the lines say.
void TstMacroUnsent::fileReadInTimeOfItsSize_data()
{
    QTest::addColumn<MarkFields>("shape");
    QTest::newRow("digests on one line") << MarkFields::DigestsOnOneLine;
    QTest::newRow("lines of one name, a digest each") << MarkFields::LinesWithADigest;
    QTest::newRow("former names of one hash on one line") << MarkFields::NamesOfOneHashOnOneLine;
    QTest::newRow("lines of one name, a former name of one hash each") << MarkFields::LinesWithANameOfOneHash;
}

void TstMacroUnsent::fileReadInTimeOfItsSize()
{
    QFETCH(MarkFields, shape);
    constexpr int Few = 10000;
    constexpr int Many = 40000;
    const QByteArray few = MarkFileOf(shape, Few);
    const QByteArray many = MarkFileOf(shape, Many);
    // The memory of a read stays with the process for the next: the pages the kernel hands out
    // afresh, at a cost a busy machine makes uneven, are taken once, by a first read not timed.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the most the allocator takes
    UnsentMacros marks;
    WriteFile(many);
    marks.Load();
    // The least processor time of a read of each size, the two sizes read in turn. A read that
    // grows with the square shows it plainly in three runs of seconds each: no more are made.
    constexpr double Bound = 10;
    std::map<int, qint64> least{{Few, std::numeric_limits<qint64>::max()}, {Many, std::numeric_limits<qint64>::max()}};
    const auto ratio = [&] { return double(least[Many]) / double(std::max<qint64>(least[Few], 1)); };
    for (int run = 0; run < 7 && (run < 3 || ratio() < 1.5 * Bound); ++run) {
        for (const auto& [count, bytes] : {std::make_pair(Few, few), std::make_pair(Many, many)}) {
            WriteFile(bytes);
            const qint64 start = ThreadCpuNs();
            marks.Load();
            least[count] = std::min(least[count], ThreadCpuNs() - start);
        }
    }
    QVERIFY2(ratio() < Bound, qPrintable(QStringLiteral("%1 fields took %2 ms, %3 took %4 ms: %5 times")
                                             .arg(Many)
                                             .arg(least[Many] / 1e6)
                                             .arg(Few)
                                             .arg(least[Few] / 1e6)
                                             .arg(ratio())));
    QCOMPARE(marks.Names(), QStringList{"alpha"});
    if (shape == MarkFields::DigestsOnOneLine || shape == MarkFields::LinesWithADigest) {
        QCOMPARE(marks.FormerNames(QStringLiteral("alpha")), QStringList());
        for (const QByteArray& file : {QByteArray("file 0"), QByteArray("file 39999")})
            QVERIFY(marks.FileHoldsMark(QStringLiteral("alpha"), file));
        QVERIFY(!marks.FileHoldsMark(QStringLiteral("alpha"), QByteArray("file 40000")));
    } else {
        const QStringList names = NamesOfOneHash(Many);
        const uint seed = uint(qGlobalQHashSeed());
        QVERIFY(std::all_of(names.cbegin(), names.cend(),
                            [&](const QString& name) { return qHash(name, seed) == qHash(names.first(), seed); }));
        QStringList sorted = names; // each once: sorted, not by a set of them, which they would flood
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend());
        QCOMPARE(marks.FormerNames(QStringLiteral("alpha")), names);
        QVERIFY(marks.FileHoldsMark(QStringLiteral("alpha"), QByteArray("any")));
    }
}

QTEST_GUILESS_MAIN(TstMacroUnsent)
#include "tst_macro_unsent.moc"
