/*
 * Checks the macro export writer and reader against byte strings built by the helpers from the
 * exportbytes namespace, so a mistake shared by writer and reader doesn't cancel out. One fixed
 * macro of three items exists twice, as data from Example and as bytes from ExampleBytes, and many
 * rows are that byte string with one part cut, swapped or damaged. The data slots fill tables and
 * the slots of the same name run once per row. Successful reads are compared field by field,
 * refused reads must leave the output as it was, and the last test changes the file on disk during
 * a read.
 */
#include "ExportBytes.h"
#include "FileWrittenOver.h"
#include "pages/macro/MacroExport.h"

#include <QtTest>

// QtTest keeps table cells as QVariant, so a type used with addColumn and QFETCH has to be known
// to the meta-type system.
Q_DECLARE_METATYPE(ExportProblem)
Q_DECLARE_METATYPE(MacroExport)
Q_DECLARE_METATYPE(MacroExportItem)

using namespace exportbytes;

namespace {

// One picture record shared by the tables. Its size enters the offsets in landmarks, so those are
// computed from kIcon.size() and not written as plain numbers.
const QByteArray kIcon = Icon(Png(16, 16));

// Press of A, a delay of 50ms, release of A: the smallest list that has both item forms and both
// values of the release flag. It must stay in step with ExampleBytes, because write compares the
// two byte for byte.
MacroExport Example(const QString& name, int repeat)
{
    return {name,
            repeat,
            {{"A", false, kIcon, Png(16, 16)}, {"50ms", false, kIcon, Png(16, 16)}, {"A", true, kIcon, Png(16, 16)}}};
}

// The byte form of Example. Name and repeat come in as raw bytes, not as QString and int, so that
// a row can carry values such as "+25" or broken UTF-8. The item count is fixed at 3 to match the
// three items appended.
QByteArray ExampleBytes(const QByteArray& name, const QByteArray& repeat)
{
    return Header(name, repeat, 3) + KeyItem("A", kIcon, false) + DelayItem("50ms", kIcon) + KeyItem("A", kIcon, true);
}

// An export of `key`'s press and release `count` times, its name field `nameField` bytes long:
// two of them of the same key count and field differ at every item, and byte for byte only in
// their names and keys.
QByteArray KeysExport(const QByteArray& name, const QString& key, int count, int nameField = 48)
{
    // The count field is twice `count`, since one turn of the loop adds a press and a release: 69
    // gives 138 items.
    QByteArray bytes = Field("Tolvu", 12) + Field(name, nameField) + Field("1", 12) + U32(quint32(2 * count));
    for (int i = 0; i < count; ++i)
        bytes += KeyItem(key, kIcon, false) + KeyItem(key, kIcon, true);
    return bytes;
}

} // namespace

// QtTest runs the private slots as tests, in the order declared. A slot ending in _data is not a
// test itself but is called before its namesake to fill that one's table.
class TestMacroExport : public QObject {
    Q_OBJECT
private slots:
    void landmarks();
    void write_data();
    void write();
    void readBack_data();
    void readBack();
    void fieldsOfAnyLengthAndMoreBytes_data();
    void fieldsOfAnyLengthAndMoreBytes();
    void hostile_data();
    void hostile();
    void bigPictureIsNotHandedOn();
    void anyOtherActionIsRelease();
    void fileWrittenOverWhileRead_data();
    void fileWrittenOverWhileRead();
};

// Pins the layout to literal offsets without the Header and KeyItem helpers. A field is a
// big-endian length and then that many bytes: the tag takes 4 + 12 and ends at 16, the name 4 + 48
// and ends at 68, the repeat 4 + 12 and ends at 84, and the count's 4 bytes end at 88.
void TestMacroExport::landmarks()
{
    const QByteArray bytes = WriteMacroExport(Example("m", 254));
    QCOMPARE(bytes.mid(0, 4), QByteArray::fromHex("0000000C"));
    // The explicit length 12 keeps the zeros; without it the QByteArray would end at the first
    // one.
    QCOMPARE(bytes.mid(4, 12), QByteArray("Tolvu\0\0\0\0\0\0\0", 12));
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("00000030"));
    QCOMPARE(bytes.mid(20, 48), QByteArray("m") + QByteArray(47, '\0'));
    QCOMPARE(bytes.mid(68, 4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(72, 12), QByteArray("254") + QByteArray(9, '\0'));
    QCOMPARE(bytes.mid(84, 4), QByteArray::fromHex("00000003"));
    // End of the first item: 4 bytes of text length, 2 for "A" in UTF-16, the icon, then 6 for the
    // action, which is a length of 2 followed by '0' and a zero.
    const int first = 88 + 4 + 2 + kIcon.size() + 6;
    QCOMPARE(bytes.mid(first - 6, 6), QByteArray::fromHex("000000023000"));
    // A delay has no action, so the second item is 4 bytes of length, 8 for the four characters of
    // "50ms", and the icon. With an icon of s bytes, first is 100 + s, second is 112 + 2s and the
    // whole export is 124 + 3s.
    const int second = first + 4 + 8 + kIcon.size();
    QCOMPARE(bytes.mid(second - kIcon.size(), kIcon.size()), kIcon);
    QCOMPARE(bytes.right(6), QByteArray::fromHex("000000023100"));
    QCOMPARE(bytes.size(), second + 4 + 2 + kIcon.size() + 6);
}

void TestMacroExport::write_data()
{
    QTest::addColumn<MacroExport>("data");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("three items") << Example("m", 254) << ExampleBytes("m", "254");
    QTest::newRow("empty list") << MacroExport{"e", 1, {}} << Header("e", "1", 0);
    QTest::newRow("30-byte name") << MacroExport{QString(30, 'n'), 250, {}} << Header(QByteArray(30, 'n'), "250", 0);
    // 17 three-byte characters are 51 bytes: cut to 16 characters, never inside one.
    QTest::newRow("long name cut at a character")
        << MacroExport{QString(17, QChar(0x5b8f)), 1, {}} << Header(QString(16, QChar(0x5b8f)).toUtf8(), "1", 0);
    // An item without a picture has no empty record but a single word of all ones, the length
    // QDataStream gives a null string, where the icon engine's name would otherwise begin.
    QTest::newRow("null icon") << MacroExport{"n", 255, {{"B", true, QByteArray(), QByteArray()}}}
                               << Header("n", "255", 1) + KeyItem("B", U32(0xFFFFFFFF), true);
}

void TestMacroExport::write()
{
    QFETCH(MacroExport, data);
    QFETCH(QByteArray, bytes);
    QCOMPARE(WriteMacroExport(data), bytes);
}

void TestMacroExport::readBack_data()
{
    QTest::addColumn<MacroExport>("data");
    QTest::newRow("three items") << Example("m", 254);
    QTest::newRow("empty list") << MacroExport{"e", 1, {}};
    QTest::newRow("null icon") << MacroExport{"n", 255, {{"B", true, QByteArray(), QByteArray()}}};
    // An empty key text is valid and must survive the round trip, unlike an empty macro name,
    // which hostile_data expects to be refused.
    QTest::newRow("empty key name") << MacroExport{"k", 253, {{"", false, kIcon, Png(16, 16)}}};
}

// Compares only the parsed values, because write already covers the bytes. Together with the rows
// of hostile_data, the tables show that repeat codes 253 to 255 are accepted although 251 is not.
void TestMacroExport::readBack()
{
    QFETCH(MacroExport, data);
    MacroExport read;
    QCOMPARE(ReadMacroExport(WriteMacroExport(data), &read), ExportProblem::None);
    QCOMPARE(read.name, data.name);
    QCOMPARE(read.repeatCode, data.repeatCode);
    QCOMPARE(read.items, data.items);
}

void TestMacroExport::fieldsOfAnyLengthAndMoreBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The good export is cut at its field borders: tag up to 16, name from 16 to 68, repeat from
    // 68 to 84, count and items after that. A row can then replace one field by another length and
    // keep the rest, and has to read back as the same macro.
    const QByteArray good = ExampleBytes("m", "254");
    const QByteArray tag = good.left(16);
    const QByteArray name = good.mid(16, 52);
    const QByteArray rest = good.mid(68);
    QTest::newRow("as written") << good;
    QTest::newRow("a trailing byte") << good + '\0';
    QTest::newRow("another export after it") << good + ExampleBytes("x", "1");
    QTest::newRow("a field claiming 4 GiB after it") << good + U32(0xFFFFFFFE) + "x";
    QTest::newRow("tag field 13") << Field("Tolvu", 13) + good.mid(16);
    // A field with no zero ends its text at the field's own length, so the reader can't count on a
    // terminator.
    QTest::newRow("tag field 5, no zero") << Field("Tolvu", 5) + good.mid(16);
    QTest::newRow("junk after the tag's zero") << Field(QByteArray("Tolvu\0x", 7), 12) + good.mid(16);
    QTest::newRow("name field 47") << tag + Field("m", 47) + rest;
    QTest::newRow("name field 1, no zero") << tag + Field("m", 1) + rest;
    QTest::newRow("name field 4000") << tag + Field("m", 4000) + rest;
    // The bytes after the zero would be refused within a name, being a slash, dots and invalid
    // UTF-8. The row passes only if the name is cut at the zero before it is judged.
    QTest::newRow("junk after the name's zero") << tag + Field(QByteArray("m\0/..\xff", 6), 48) + rest;
    QTest::newRow("repeat field 3, no zero") << tag + name + Field("254", 3) + good.mid(84);
    QTest::newRow("repeat field 100") << tag + name + Field("254", 100) + good.mid(84);
}

// The three fields are read at whatever length the file states, each as its text up to the first
// zero; whatever follows the last item is neither read nor judged.
void TestMacroExport::fieldsOfAnyLengthAndMoreBytes()
{
    QFETCH(QByteArray, bytes);
    MacroExport read;
    QCOMPARE(ReadMacroExport(bytes, &read), ExportProblem::None);
    const MacroExport example = Example("m", 254);
    QCOMPARE(read.name, example.name);
    QCOMPARE(read.repeatCode, example.repeatCode);
    QCOMPARE(read.items, example.items);
}

// Pairs damaged input with the exact problem it must give, so the order of the reader's checks
// matters too. Where a row could fail in two ways, the expected value fixes which check comes
// first.
void TestMacroExport::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ExportProblem>("problem");
    using P = ExportProblem;
    const QByteArray good = ExampleBytes("m", "254");
    const QByteArray head = Header("m", "254", 1);
    QTest::newRow("empty file") << QByteArray() << P::Short;
    QTest::newRow("3 bytes") << good.left(3) << P::Short;
    QTest::newRow("cut in the tag") << good.left(9) << P::Short;
    QTest::newRow("cut in the last record") << good.left(good.size() - 3) << P::Short;
    // A count of 3 with nothing behind it is refused as a count, before an item is read. The later
    // row with count 2 and one whole record gets past that check, since one record with a picture
    // is long enough, and runs short at the second item.
    QTest::newRow("cut after the count") << good.left(88) << P::Count;
    QTest::newRow("foreign tag") << Field("Tolvx", 12) + good.mid(16) << P::Tag;
    // A field's stated length is checked against what the file holds before it is read; a text
    // longer than any name is refused as a name, whatever the field's length.
    QTest::newRow("tag field past the end") << U32(0x7FFFFFF0) + QByteArray("Tolvu", 6) << P::Short;
    QTest::newRow("name field past the end") << good.left(16) + U32(0xFFFFFFFF) + good.mid(20) << P::Short;
    QTest::newRow("tag field without a zero, longer") << Field("Tolvux", 6) + good.mid(16) << P::Tag;
    QTest::newRow("name of 200 bytes") << good.left(16) + Field(QByteArray(200, 'a'), 200) + good.mid(68) << P::Name;
    QTest::newRow("name of 121 bytes, past any cut")
        << good.left(16) + Field(QByteArray(121, 'a'), 130) + good.mid(68) << P::Name;
    QTest::newRow("name with slash") << ExampleBytes("a/b", "254") << P::Name;
    QTest::newRow("name with backslash") << ExampleBytes("..\\x", "254") << P::Name;
    QTest::newRow("name dotdot") << ExampleBytes("..", "254") << P::Name;
    QTest::newRow("name bad utf-8") << ExampleBytes("\xc3\x28", "254") << P::Name;
    QTest::newRow("name empty") << ExampleBytes("", "254") << P::Name;
    // Forty bytes fit the 48-byte field, so it is the rule for names that refuses this one and not
    // the field's size.
    QTest::newRow("name too long") << ExampleBytes(QByteArray(40, 'a'), "254") << P::Name;
    QTest::newRow("name with line feed") << ExampleBytes("a\nb", "254") << P::Name;
    QTest::newRow("repeat 0") << ExampleBytes("m", "0") << P::Repeat;
    QTest::newRow("repeat 251") << ExampleBytes("m", "251") << P::Repeat;
    QTest::newRow("repeat 9999") << ExampleBytes("m", "9999") << P::Repeat;
    // Qt's own number conversion takes a leading plus and would give 25, which is in range, so the
    // digits have to be checked separately.
    QTest::newRow("repeat sign") << ExampleBytes("m", "+25") << P::Repeat;
    QTest::newRow("repeat empty") << ExampleBytes("m", "") << P::Repeat;
    QTest::newRow("count -1") << Header("m", "1", -1) << P::Count;
    QTest::newRow("count huge") << Header("m", "1", 0x7FFFFFFF) + QByteArray(64, '\0') << P::Count;
    QTest::newRow("count 2, one record") << Header("m", "1", 2) + KeyItem("A", kIcon, false) << P::Short;
    // One item more than a macro file holds: too long when the file is sound to its end, damaged
    // when it is not.
    QByteArray tooMany = Header("m", "1", MaxExportItems + 1);
    // Runs to MaxExportItems inclusive, which makes one item too many and agrees with the count in
    // the header. Odd items are delays and even ones alternate, so the list goes press, delay,
    // release, delay, and then repeats.
    for (int i = 0; i <= MaxExportItems; ++i)
        tooMany += i % 2 ? DelayItem("10ms", kIcon) : KeyItem("A", kIcon, i % 4 == 2);
    QTest::newRow("one item more") << tooMany << P::TooManyItems;
    QTest::newRow("one item more, no icon")
        << Header("m", "1", MaxExportItems + 1) + KeyItem("A", U32(0xFFFFFFFF), false).repeated(MaxExportItems + 1)
        << P::TooManyItems;
    QTest::newRow("one item more, a trailing byte") << tooMany + '\0' << P::TooManyItems;
    QTest::newRow("one item more, the last cut") << tooMany.left(tooMany.size() - 1) << P::Short;
    // The fault sits in the very last record, so the reader has to go through the surplus item as
    // well before it may answer TooManyItems.
    QTest::newRow("one item more, a bad icon last")
        << Header("m", "1", MaxExportItems + 1) + KeyItem("A", kIcon, false).repeated(MaxExportItems)
               + KeyItem("A", Utf16("QIconLoaderEngine") + Utf16("x"), false)
        << P::Icon;
    QTest::newRow("text odd length") << head + U32(3) + "abc" + kIcon + U32(2) + QByteArray("0", 2) << P::Item;
    // The length is even, so it isn't refused for being odd as in the row above. It must also be
    // refused for its size before the missing bytes are noticed, or the answer would be Short.
    QTest::newRow("text huge") << head + U32(0x7FFFFFF0) + QByteArray(16, 'a') << P::Item;
    QTest::newRow("text with line feed") << head + DelayItem("ms\n0x04 1 0", kIcon) << P::Item;
    QTest::newRow("action length 4") << head + Utf16("A") + kIcon + U32(4) + QByteArray("0\0\0\0", 4) << P::Item;
    // Here "0" adds a single byte where the length promises 2. In the rows that use
    // QByteArray("0", 2), the second byte is the literal's closing zero.
    QTest::newRow("action cut") << head + Utf16("A") + kIcon + U32(2) + "0" << P::Short;
    QTest::newRow("foreign icon engine") << head + KeyItem("A", Utf16("QIconLoaderEngine") + Utf16("x"), false)
                                         << P::Icon;
    QTest::newRow("nine pictures") << head + KeyItem("A", Utf16("QPixmapIconEngine") + U32(9), false) << P::Icon;
    QTest::newRow("picture marker 2") << head + KeyItem("A", Utf16("QPixmapIconEngine") + U32(1) + U32(2), false)
                                      << P::Icon;
    QByteArray noEnd = Png(16, 16);
    // The closing IEND chunk has no data and is 12 bytes long: length, type and checksum, 4 each.
    noEnd.chop(12);
    QTest::newRow("png without IEND") << head + KeyItem("A", Icon(noEnd), false) << P::Short;
    QByteArray notPng = Png(16, 16);
    notPng[1] = 'Q';
    QTest::newRow("not a png") << head + KeyItem("A", Icon(notPng), false) << P::Icon;
    // The data stops right after the chunk's length, with not even a type behind it, and counts as
    // cut off. The next row does have a type and some bytes, but a length beyond any allowed
    // picture, and counts as a bad icon.
    QTest::newRow("png chunk past the end")
        << head + Utf16("A") + Utf16("QPixmapIconEngine") + U32(1) + U32(1) + Png(16, 16).left(8) + U32(0x00FFFFFF)
        << P::Short;
    QTest::newRow("png chunk length huge") << head + Utf16("A") + Utf16("QPixmapIconEngine") + U32(1) + U32(1)
                                                  + Png(16, 16).left(8) + U32(0x7FFFFFFF) + "IDAT" + QByteArray(64, 'x')
                                           << P::Icon;
    const QByteArray bigChunk = Chunk("IDAT", QByteArray(MaxExportPngBytes, 'x'));
    // The first 33 bytes of a PNG are the 8-byte signature and the 25-byte IHDR chunk. The data of
    // the IDAT chunk alone already reaches MaxExportPngBytes, so signature and chunk headers push
    // the picture over the limit.
    const QByteArray bigPng = Png(16, 16).left(33) + bigChunk + Chunk("IEND", QByteArray());
    QTest::newRow("png over 64 KiB") << head + KeyItem("A", Icon(bigPng), false) << P::Icon;
    // The 0 after the picture count says that no PNG follows, so the file name, width, height,
    // mode and state come directly. QIcon's modes run from 0 to 3, which makes 7 invalid.
    QTest::newRow("icon mode 7") << head
                                        + KeyItem("A",
                                                  Utf16("QPixmapIconEngine") + U32(1) + U32(0) + Utf16("f") + U32(16)
                                                      + U32(16) + U32(7) + U32(1),
                                                  false)
                                 << P::Icon;
    QTest::newRow("file name huge") << head
                                           + KeyItem("A", Utf16("QPixmapIconEngine") + U32(1) + U32(0) + U32(0x10000),
                                                     false)
                                    << P::Icon;
}

void TestMacroExport::hostile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ExportProblem, problem);
    // Filled with recognisable values beforehand: a reader that stored the name or repeat code
    // before finding a later fault would be caught by the comparisons below.
    MacroExport out{"untouched", 7, {}};
    // Compared as int so that a failing row prints both numbers.
    QCOMPARE(int(ReadMacroExport(bytes, &out)), int(problem));
    QCOMPARE(out.name, QString("untouched"));
    QCOMPARE(out.repeatCode, 7);
    QVERIFY(out.items.isEmpty());
}

// A 300 by 300 picture doesn't make the export invalid. The item comes back with an empty png,
// while iconRecord still holds the record byte for byte.
void TestMacroExport::bigPictureIsNotHandedOn()
{
    const QByteArray bytes = Header("m", "1", 1) + KeyItem("A", Icon(Png(300, 300)), false);
    MacroExport out;
    QCOMPARE(ReadMacroExport(bytes, &out), ExportProblem::None);
    QCOMPARE(out.items.size(), 1);
    QVERIFY(out.items[0].png.isEmpty());
    QCOMPARE(out.items[0].iconRecord, Icon(Png(300, 300)));
}

// Only '0' means press. The second item's 'x' is neither of the values the writer uses and still
// reads as a release, not as an error.
void TestMacroExport::anyOtherActionIsRelease()
{
    const QByteArray bytes = Header("m", "1", 3) + Utf16("A") + kIcon + U32(2) + QByteArray("1", 2) + Utf16("B") + kIcon
                             + U32(2) + QByteArray("x\0", 2) + Utf16("C") + kIcon + U32(2) + QByteArray("0", 2);
    MacroExport out;
    QCOMPARE(ReadMacroExport(bytes, &out), ExportProblem::None);
    QCOMPARE(out.items.size(), 3);
    QVERIFY(out.items[0].release);
    QVERIFY(out.items[1].release);
    QVERIFY(!out.items[2].release);
}

void TestMacroExport::fileWrittenOverWhileRead_data()
{
    // Must come before the taken column, because the cells of a row are matched to columns by
    // order: first, second, after, always, inPlace, taken.
    AddWrittenOverColumns();
    QTest::addColumn<bool>("taken"); // else refused
    // Both names have five letters and both keys one, so the two exports are equally long and a
    // change of file size can't give the overwriting away.
    const QByteArray alpha = KeysExport("alpha", "A", 69);
    const QByteArray gamma = KeysExport("gamma", "B", 69);
    QTest::newRow("written again after the first read") << alpha << gamma << 1 << false << false << true;
    QTest::newRow("written over in place after the first read") << alpha << gamma << 1 << false << true << true;
    // The name's field is stepped over past its text: the items lie in the file's next read.
    QTest::newRow("a long name field, written again after the first read")
        << KeysExport("alpha", "A", 69, 200000) << KeysExport("gamma", "B", 69, 200000) << 1 << false << false << true;
    QTest::newRow("written again after a later read")
        << KeysExport("alpha", "A", 69, 200000) << KeysExport("gamma", "B", 69, 200000) << 2 << false << false << true;
    // With a new write at every read the reader never sees the file at rest, so it has to give up
    // with a problem and not return a mixture.
    QTest::newRow("written again at every read") << alpha << gamma << 1 << true << false << false;
}

// Another program writing another export over the file while it is read: the reader takes one of
// the two whole, the one the file holds once it is done, or refuses the file, and never a macro
// mixing them.
void TestMacroExport::fileWrittenOverWhileRead()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, after);
    QFETCH(bool, always);
    QFETCH(bool, inPlace);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath("written-over.ini");
    {
        // The inner block closes the file, which flushes it, before it is opened again for the
        // test.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(first), qint64(first.size()));
    }
    MacroExport whole;
    // The expected result is the second export read from memory, where nothing can change it.
    QCOMPARE(ReadMacroExport(second, &whole), ExportProblem::None);
    // The list starts with `second` because `first` is already on disk.
    FileWrittenOver file(path, {second, first}, after, always, inPlace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    MacroExport read{"untouched", 7, {}};
    const ExportProblem problem = ReadMacroExport(&file, &read);
    // Makes sure the file really was overwritten during the read; otherwise the checks below would
    // say nothing about that case.
    QVERIFY(file.Writes() > 0);
    if (taken) {
        QCOMPARE(problem, ExportProblem::None);
        QCOMPARE(read.name, whole.name);
        QCOMPARE(read.items, whole.items);
    } else {
        // Which problem is reported is left open; what counts is that the file is refused and the
        // output untouched.
        QVERIFY(problem != ExportProblem::None);
        QCOMPARE(read.name, QString("untouched"));
        QVERIFY(read.items.isEmpty());
    }
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMacroExport)
#include "tst_macro_export.moc"
