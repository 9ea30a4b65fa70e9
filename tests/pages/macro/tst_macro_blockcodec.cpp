// The macro a key holds in the device image, to and from the macro editor's event list and
// its macro file, byte for byte. A key takes a file as the page opens it.

#include "pages/macro/MacroBlockCodec.h"

#include <QtTest>

#include <cstring>

// QTest columns need their types known to QVariant. The macros specialise a Qt template, so they
// stand at global scope, before the unnamed namespace. Declaring the item type is enough for a
// QVector of it.
Q_DECLARE_METATYPE(MacroBlockProblem)
Q_DECLARE_METATYPE(MacroFileItem)

namespace {

// The place in this list is not the order of the button bits: Middle is third and has bit 0x04,
// while Back is fifth and has bit 0x08. The same names are passed in both directions, since the
// item text is what leads back to the button.
const MouseButtonNames kMouse = {QStringLiteral("Left button"), QStringLiteral("Right button"),
                                 QStringLiteral("Middle button"), QStringLiteral("Forward button"),
                                 QStringLiteral("Back button")};

using Items = QVector<MacroFileItem>;

// The whole struct is taken, unused events and the rest of the name included. Blocks under
// comparison therefore need every byte set, not just the used ones.
QByteArray Bytes(const MacroBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(&block), int(sizeof block));
}

// Action 0 is a press and 1 a release. The delay is the pause in milliseconds after this event,
// not before it.
KeyEvent Event(int action, KeyEventKind kind, int code, quint32 delay)
{
    return KeyEvent{quint8(action), quint8(kind), quint16(code), delay};
}

// A block as the mouse holds it: LCtrl down, A down/up, right button down/up, LCtrl up.
MacroBlock DeviceBlock()
{
    MacroBlock block;
    // The name's tail and the unused events must be zero, because the tests compare this block
    // byte by byte with what the codec writes.
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.Name, "copy", 4);
    block.NameLength = 4;
    // The pause of 100000 does not fit in 16 bits, so a conversion that narrowed the delay would
    // be caught. The last pause is 0 because the item list has no place for it.
    const KeyEvent events[] = {
        Event(0, KeyEventKind::Modifier, 0x01, 15),     Event(0, KeyEventKind::KeyboardUsage, 0x04, 40),
        Event(1, KeyEventKind::KeyboardUsage, 0x04, 7), Event(0, KeyEventKind::MouseButton, 0x02, 100000),
        Event(1, KeyEventKind::MouseButton, 0x02, 0),   Event(1, KeyEventKind::Modifier, 0x01, 0),
    };
    block.EventCount = quint8(std::size(events));
    std::copy(std::begin(events), std::end(events), block.Events);
    return block;
}

// Presses and releases of one key alternate, with a pause between neighbours but none before the
// first. 70 keys thus make 139 items, and endWithDelay adds one more.
Items KeyList(int keys, bool endWithDelay)
{
    Items items;
    for (int i = 0; i < keys; ++i) {
        if (i > 0)
            items.append({QStringLiteral("10ms"), false});
        items.append({QStringLiteral("A"), i % 2 == 1});
    }
    if (endWithDelay)
        items.append({QStringLiteral("10ms"), false});
    return items;
}

// The first line is the repeat line, and each event line reads code, kind, action. The pauses
// stand between events, so 70 events take 140 lines in all.
QByteArray FileOf(int events)
{
    QByteArray file("254\n");
    for (int i = 0; i < events; ++i)
        file += QByteArray(i ? "10ms\n" : "") + "0x04 1 0\n";
    return file;
}

} // namespace

// The tests follow a macro from block to items, from items to block and from file to block.
// Expected bytes count from offset 32, after the 30 name bytes, the name length and the event
// count. 70 events of 8 bytes follow, which makes 592 bytes. Each event is written as action,
// kind, a two-byte code and a four-byte pause, low byte first.
class TestMacroBlockCodec : public QObject {
    Q_OBJECT
private slots:
    void blockToItems();
    void blockToListToBlock();
    void names_data();
    void names();
    void deviceEventNames_data();
    void deviceEventNames();
    void listByKind_data();
    void listByKind();
    void fileToBlock();
    void fileLines_data();
    void fileLines();
    void unreadableLineRefused_data();
    void unreadableLineRefused();
    void oversizeRefused_data();
    void oversizeRefused();
};

void TestMacroBlockCodec::blockToItems()
{
    // Six events give eleven items, six keys and the five pauses between them. A pause of 0 is
    // listed too, and the flag is true for a release.
    const Items items = MacroBlockItems(DeviceBlock(), kMouse);
    const Items expected = {{"LCtrl", false},        {"15ms", false},     {"A", false},
                            {"40ms", false},         {"A", true},         {"7ms", false},
                            {"Right button", false}, {"100000ms", false}, {"Right button", true},
                            {"0ms", false},          {"LCtrl", true}};
    QCOMPARE(items, expected);
    QCOMPARE(MacroBlockName(DeviceBlock()), QStringLiteral("copy"));

    MacroBlock one = DeviceBlock();
    // With one event left, its pause of 15 becomes the last one and gets no item.
    one.EventCount = 1;
    QCOMPARE(MacroBlockItems(one, kMouse), Items({{"LCtrl", false}}));
    // The event data is still in the array, so an empty list shows that the count alone decides
    // how much is read.
    one.EventCount = 0;
    QVERIFY(MacroBlockItems(one, kMouse).isEmpty());
}

void TestMacroBlockCodec::blockToListToBlock()
{
    const MacroBlock device = DeviceBlock();
    MacroBlock back;
    // The pattern fills the target so that a byte the codec leaves unwritten shows up in the
    // comparison.
    std::memset(&back, 0xAA, sizeof back);
    QCOMPARE(ItemsToMacroBlock(MacroBlockName(device), MacroBlockItems(device, kMouse), kMouse, &back),
             MacroBlockProblem::None);
    // Every byte comes back; the last event's pause has no item and is 0 already.
    QCOMPARE(Bytes(back), Bytes(device));

    MacroBlock withLastPause = device;
    // The last of the six events gets a pause of 300. The items do not carry it, so the block that
    // comes back equals the original with 0 there and not this one.
    withLastPause.Events[5].DelayMs = 300;
    QCOMPARE(ItemsToMacroBlock(QStringLiteral("copy"), MacroBlockItems(withLastPause, kMouse), kMouse, &back),
             MacroBlockProblem::None);
    QCOMPARE(Bytes(back), Bytes(device));
}

void TestMacroBlockCodec::names_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("name");
    // The length is given explicitly, because without it QByteArray would end at the first zero
    // byte.
    QTest::newRow("zero-filled") << QByteArray("ab\0\0", 4) << "ab";
    QTest::newRow("stops at the first zero") << QByteArray("ab\0cd", 5) << "ab";
    QTest::newRow("all zero") << QByteArray(30, '\0') << "";
    // A name that fills the field leaves no room for a closing zero, so reading has to stop at 30
    // bytes by itself.
    QTest::newRow("30 bytes") << QByteArray(30, 'x') << QString(30, QLatin1Char('x'));
}

void TestMacroBlockCodec::names()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, name);
    MacroBlock block;
    std::memset(&block, 0, sizeof block);
    // The name length is left at 0 here, yet the name must be found. It is read up to the first
    // zero byte and not by the length field.
    std::memcpy(block.Name, field.constData(), size_t(field.size()));
    QCOMPARE(MacroBlockName(block), name);

    MacroBlock named;
    // Nonzero filling shows whether the rest of the field behind a short name is really cleared.
    std::memset(&named, 0x55, sizeof named);
    QVERIFY(SetMacroBlockName(&named, name));
    // The length counts bytes in the local encoding, which can differ from the number of
    // characters.
    QCOMPARE(int(named.NameLength), name.toLocal8Bit().size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(named.Name), 30),
             name.toLocal8Bit() + QByteArray(30 - name.toLocal8Bit().size(), '\0'));
    // One byte too many is refused without touching the block, as the next check shows: the
    // earlier name is still there, not a cut one.
    QVERIFY(!SetMacroBlockName(&named, QString(31, QLatin1Char('y'))));
    QCOMPARE(MacroBlockName(named), name);
}

void TestMacroBlockCodec::deviceEventNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    // Codes that are both a keyboard usage and a modifier bit: the kind decides.
    QTest::newRow("0x04 key") << 1 << 0x04 << "A";
    QTest::newRow("0x04 modifier") << 0 << 0x04 << "LAlt";
    QTest::newRow("0x08 modifier") << 0 << 0x08 << "LWin";
    QTest::newRow("0x10 modifier") << 0 << 0x10 << "RCtrl";
    QTest::newRow("0x20 key") << 1 << 0x20 << "3";
    QTest::newRow("0x20 modifier") << 0 << 0x20 << "RShift";
    // The two codes shared by keys and modifiers fall back differently for an unknown kind: 0x20
    // gives no name, while 0x40 gives the key F7.
    QTest::newRow("0x20 other kind") << 2 << 0x20 << "";
    QTest::newRow("0x40 modifier") << 0 << 0x40 << "RAlt";
    QTest::newRow("0x40 key") << 1 << 0x40 << "F7";
    QTest::newRow("0x40 other kind") << 2 << 0x40 << "F7";
    // Codes that are only modifier bits name the modifier whatever the kind.
    QTest::newRow("0x01 key") << 1 << 0x01 << "LCtrl";
    QTest::newRow("0x02 key") << 1 << 0x02 << "LShift";
    QTest::newRow("0x80 key") << 1 << 0x80 << "RWin";
    QTest::newRow("0x80 other kind") << 3 << 0x80 << "RWin";
    // The keypad and main Enter codes give the same name, so the text of an item does not tell
    // them apart.
    QTest::newRow("keypad Enter") << 1 << 0x58 << "Enter";
    QTest::newRow("Enter") << 1 << 0x28 << "Enter";
    // Other keyboard codes name their key whatever the kind; codes outside the table none.
    QTest::newRow("left arrow as a modifier") << 0 << 0x50 << QString(QChar(0x2190));
    QTest::newRow("APPs") << 1 << 0x65 << "APPs";
    QTest::newRow("0x32") << 1 << 0x32 << "";
    QTest::newRow("0x64") << 1 << 0x64 << "";
    QTest::newRow("zero") << 1 << 0x00 << "";
    // The low byte of 0x104 is the code of A. A lookup that cut the code to one byte would name
    // the wrong key.
    QTest::newRow("above a byte") << 1 << 0x104 << "";
    // For kind 4 the code is a button bit, so 0x04 is the middle button here and not A or LAlt.
    QTest::newRow("mouse middle") << 4 << 0x04 << "Middle button";
    QTest::newRow("mouse back") << 4 << 0x08 << "Back button";
    QTest::newRow("mouse, no such bit") << 4 << 0x20 << "";
}

void TestMacroBlockCodec::deviceEventNames()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(DeviceEventToKeyName(KeyEvent{0, quint8(kind), quint16(code), 0}, kMouse), name);
}

// Every key item is an event, in list order, with the pause that follows it: no event is
// made up (a list that ends with a pause gives it to the last event) and none is dropped (two
// keys in a row are two events, the first with no pause).
void TestMacroBlockCodec::listByKind_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("events"); // the event bytes that follow EventCount
    // This is a press of A: action 00, kind 01, code 04 00. The four pause bytes are added by each
    // row.
    const QByteArray a = QByteArray::fromHex("00010400");
    QTest::newRow("empty list") << Items() << 0 << QByteArray();
    QTest::newRow("ends with a delay") << Items({{"A", false}, {"12ms", false}}) << 1
                                       << a + QByteArray::fromHex("0c000000");
    // The release of B has no press before it and is kept all the same, since events are not
    // paired up.
    QTest::newRow("two keys in a row") << Items({{"A", false}, {"A", true}, {"B", true}}) << 3
                                       << a + QByteArray(4, '\0') + QByteArray::fromHex("0101040000000000")
                                              + QByteArray::fromHex("0101050000000000");
    // A text with the unit but no number is taken as a pause of 0, not as a key and not as an
    // error. The two presses of A therefore follow each other directly.
    QTest::newRow("no number") << Items({{"A", false}, {"soonms", false}, {"A", false}}) << 2
                               << a + QByteArray(4, '\0') + a + QByteArray(4, '\0');
    // 20 and 30 give 50, which is 0x32 in the first event's pause.
    QTest::newRow("pauses in a row add up")
        << Items({{"A", false}, {"20ms", false}, {"30ms", false}, {"A", true}}) << 2
        << a + QByteArray::fromHex("32000000") + QByteArray::fromHex("0101040000000000");
    // There is no event yet that could hold the 40 ms, so they are dropped. They do not move to
    // the event that follows.
    QTest::newRow("a pause before the first event")
        << Items({{"40ms", false}, {"A", false}}) << 1 << a + QByteArray(4, '\0');
    // 4294967295 is the largest value of the 32-bit field. Adding 1 must stay there; a plain sum
    // would wrap round to 0 and lose the whole pause.
    QTest::newRow("pauses up to the largest")
        << Items({{"A", false}, {"4294967295ms", false}, {"1ms", false}}) << 1 << a + QByteArray::fromHex("ffffffff");
}

void TestMacroBlockCodec::listByKind()
{
    QFETCH(Items, items);
    QFETCH(int, count);
    QFETCH(QByteArray, events);
    // The block is deliberately not cleared here. The zero check on the tail passes reliably just
    // because the codec writes the unused events as well.
    MacroBlock block;
    QCOMPARE(ItemsToMacroBlock(QStringLiteral("m"), items, kMouse, &block), MacroBlockProblem::None);
    QCOMPARE(int(block.NameLength), 1);
    QCOMPARE(int(block.EventCount), count);
    const QByteArray bytes = Bytes(block);
    QCOMPARE(bytes.mid(32, events.size()), events);
    QCOMPARE(bytes.mid(32 + events.size()), QByteArray(592 - 32 - events.size(), '\0'));
}

void TestMacroBlockCodec::fileToBlock()
{
    // The file the editor writes for the device block gives the device block back.
    const MacroBlock device = DeviceBlock();
    // The first line of a file is the repeat line and is put in front by hand. Its 3 leaves no
    // trace in the block, and the name is passed separately, as neither comes from the event
    // lines.
    const QByteArray file = "3\n" + SerializeMacroItems(MacroBlockItems(device, kMouse), kMouse);
    MacroBlock block;
    QCOMPARE(MacroFileToBlock(QStringLiteral("copy"), ParseMacroFile(file, kMouse), kMouse, &block),
             MacroBlockProblem::None);
    QCOMPARE(Bytes(block), Bytes(device));
}

void TestMacroBlockCodec::fileLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("events");
    QTest::newRow("empty file") << QByteArray() << 0 << QByteArray();
    QTest::newRow("repeat line only") << QByteArray("254\n") << 0 << QByteArray();
    // Every event line the page shows, in its order, each with the pause that follows it.
    QTest::newRow("two key lines, two events") << QByteArray("1\n0x04 1 1\n0x02 0 0\n") << 2
                                               << QByteArray::fromHex(
                                                      "0101040000000000"
                                                      "0000020000000000");
    // The last line has no line end and still counts. The 5 ms belong to the press before them.
    QTest::newRow("no line end keeps the event") << QByteArray("1\n0x04 1 0\n5ms\n0x05 1 1") << 2
                                                 << QByteArray::fromHex(
                                                        "0001040005000000"
                                                        "0101050000000000");
    // A tab between number and unit does not spoil the pause, which is still 5.
    QTest::newRow("a tab inside a pause")
        << QByteArray("1\n0x04 1 0\n5\tms\n0x05 1 1\n") << 2
        << QByteArray::fromHex("0001040005000000") + QByteArray::fromHex("0101050000000000");
    // The empty line and the one with two spaces are skipped, so the pause below them still
    // reaches the first event.
    QTest::newRow("blank lines hold nothing") << QByteArray("1\n0x04 1 0\n\n  \n5ms\n0x04 1 1\n") << 2
                                              << QByteArray::fromHex(
                                                     "0001040005000000"
                                                     "0101040000000000");
    // 50 and 30 appear as 0x32 and 0x1e. The press and release of B have no pause line and get 0.
    QTest::newRow("pauses and keys as another program wrote them")
        << QByteArray("255\n0x04 1 0\n50ms\n0x04 1 1\n30ms\n0x05 1 0\n0x05 1 1\n") << 4
        << QByteArray::fromHex(
               "0001040032000000"
               "010104001e000000"
               "0001050000000000"
               "0101050000000000");
    QTest::newRow("presses without pauses") << QByteArray("1\n0x04 1 0\n0x04 1 1\n") << 2
                                            << QByteArray::fromHex(
                                                   "0001040000000000"
                                                   "0101040000000000");
    // The closing 12 ms stay with the last event. The way from block to items drops such a pause,
    // so a later trip through the list would lose it.
    QTest::newRow("a pause after the last event")
        << QByteArray("1\n0x04 1 0\n12ms\n") << 1 << QByteArray::fromHex("000104000c000000");
}

void TestMacroBlockCodec::fileLines()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(QByteArray, events);
    MacroBlock block;
    QCOMPARE(MacroFileToBlock(QStringLiteral("m"), ParseMacroFile(file, kMouse), kMouse, &block),
             MacroBlockProblem::None);
    QCOMPARE(int(block.EventCount), count);
    QCOMPARE(Bytes(block).mid(32, events.size()), events);
    QCOMPARE(Bytes(block).mid(32 + events.size()), QByteArray(592 - 32 - events.size(), '\0'));
}

void TestMacroBlockCodec::unreadableLineRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each of these lines is placed among readable ones, so a refusal can come from this line
    // alone.
    QTest::newRow("an action that is no digit") << QByteArray("0x04 1 x");
    QTest::newRow("action 2") << QByteArray("0x04 1 2");
    QTest::newRow("two tokens") << QByteArray("0x04 1");
    QTest::newRow("four tokens") << QByteArray("0x04 1 0 x");
    QTest::newRow("a kind that is no number") << QByteArray("0x04 x 0");
    QTest::newRow("a word") << QByteArray("abc");
    // The unit is what makes a line a pause; a bare number is refused and not read as
    // milliseconds.
    QTest::newRow("a pause without its unit") << QByteArray("50");
}

// A file holding a line that is no event the page could show as it stands is refused whole:
// no key takes a part of it.
void TestMacroBlockCodec::unreadableLineRefused()
{
    QFETCH(QByteArray, line);
    // The line stands once in the middle and once at the very end without a line end, so a check
    // that looks at finished lines alone would miss the second.
    for (const QByteArray& file : {"1\n0x04 1 0\n" + line + "\n0x04 1 1\n", "1\n0x04 1 0\n5ms\n" + line}) {
        const MacroFileContent content = ParseMacroFile(file, kMouse);
        QCOMPARE(RefusalNotice(content), QStringLiteral("DialogMacroDamaged"));
        // The readable lines are gone too, so a caller that overlooks the refusal has no partial
        // macro to use.
        QVERIFY(content.items.isEmpty());
        MacroBlock block;
        std::memset(&block, 0x5A, sizeof block);
        const MacroBlock untouched = block;
        // The refusal must be passed on without a write, so the pattern in the block has to
        // survive in full.
        QCOMPARE(MacroFileToBlock(QStringLiteral("m"), content, kMouse, &block), MacroBlockProblem::FileRefused);
        QCOMPARE(Bytes(block), Bytes(untouched));
    }
}

void TestMacroBlockCodec::oversizeRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Items>("items");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<MacroBlockProblem>("problem");
    // The list and the file get an expectation each, because the file is judged once more when it
    // is parsed and can be refused where the list fits.
    QTest::addColumn<MacroBlockProblem>("fileProblem"); // the file's: the page refuses it whole
    using P = MacroBlockProblem;
    const QString name = QStringLiteral("m");
    // 70 is the exact limit: 32 bytes in front and 70 events of 8 bytes fill the 592 bytes.
    QTest::newRow("70 events fit") << name << KeyList(70, false) << FileOf(70) << P::None << P::None;
    QTest::newRow("71 events") << name << KeyList(71, false) << FileOf(71) << P::TooManyEvents << P::FileRefused;
    // The pause after the last event is that event's; the file holds more lines than the page
    // shows.
    QTest::newRow("70 events and a pause") << name << KeyList(70, true) << FileOf(70) + "10ms\n"
                                           << P::None << P::FileRefused;
    // These 71 items are far fewer than the 139 of the row that fits, so it is the number of
    // events that counts and not the length of the list.
    QTest::newRow("71 events without pauses")
        << name << Items(71, {QStringLiteral("A"), false}) << "1\n" + QByteArray("0x04 1 0\n").repeated(71)
        << P::TooManyEvents << P::FileRefused;
    // The file itself is readable, so it passes parsing and the name is what stops it. Both ways
    // therefore report the same problem.
    QTest::newRow("31-byte name") << QString(31, QLatin1Char('n')) << KeyList(1, false) << FileOf(1) << P::NameTooLong
                                  << P::NameTooLong;
    // The list has no counterpart to the bad byte and fits as usual. In the literal the escape
    // ends before the m, which is no hex digit, so the line holds 5, one byte 0xff and ms.
    QTest::newRow("a line that is no text") << name << KeyList(70, false) << FileOf(70) + "5\xffms\n"
                                            << P::None << P::FileRefused;
}

void TestMacroBlockCodec::oversizeRefused()
{
    QFETCH(QString, name);
    QFETCH(Items, items);
    QFETCH(QByteArray, file);
    QFETCH(MacroBlockProblem, problem);
    QFETCH(MacroBlockProblem, fileProblem);
    MacroBlock untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    for (int way = 0; way < 2; ++way) {
        // Each way starts from the pattern again, so a write by the first cannot hide behind the
        // second.
        MacroBlock block = untouched;
        const MacroBlockProblem got = way == 0 ? ItemsToMacroBlock(name, items, kMouse, &block)
                                               : MacroFileToBlock(name, ParseMacroFile(file, kMouse), kMouse, &block);
        QCOMPARE(got, way == 0 ? problem : fileProblem);
        // Every case that expects None holds exactly 70 events, which is what lets the count be
        // compared with the maximum. A new row that fits with fewer events would fail here.
        if (got == MacroBlockProblem::None)
            QCOMPARE(int(block.EventCount), MaxMacroEvents);
        else
            QCOMPARE(Bytes(block), Bytes(untouched)); // never cut: nothing is written
    }
}

QTEST_GUILESS_MAIN(TestMacroBlockCodec)
#include "tst_macro_blockcodec.moc"
