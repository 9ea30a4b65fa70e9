/*
 * Checks the macro code below the user interface in three groups: macro names and key names, the
 * text format of a macro file, and the folder that stores the files. A name goes through the name
 * rule to a path, and only a name with a path reaches the disk. File bytes are parsed into items,
 * and the items go back to file bytes, to a key's block or to an export, so the tests follow one
 * macro along each route and compare the results. Each test row works in an environment of its
 * own, and the same mouse button labels must be passed on both ways of a conversion.
 */
#include "FailingWrites.h"
#include "MacroTestFiles.h"
#include "TestEnvironment.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroKeyNames.h"
#include "pages/macro/MacroName.h"
#include "pages/macro/MacroStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// QFETCH and addColumn need these types known to Qt's meta-type system. With MacroFileItem
// declared, QVector<MacroFileItem>, the type of the Items columns, is accepted without a
// declaration of its own.
Q_DECLARE_METATYPE(MacroNameProblem)
Q_DECLARE_METATYPE(MacroStore::Result)
Q_DECLARE_METATYPE(MouseButtonNames)
Q_DECLARE_METATYPE(MacroFileItem)

using namespace macrotest;

namespace {

// The position of a label decides its button, and the positions do not follow the codes: the
// fourth label, forward, has code 0x10 and the fifth, back, 0x08. Swapping the last two would
// exchange the two buttons in the rows below.
const MouseButtonNames kMouse = {QStringLiteral("Left button"), QStringLiteral("Right button"),
                                 QStringLiteral("Middle button"), QStringLiteral("Forward button"),
                                 QStringLiteral("Back button")};

using Items = QVector<MacroFileItem>;

} // namespace

// Qt Test runs the private slots by itself: a slot ending in _data fills the table for the slot of
// the same name, and init() and cleanup() run around every row of that table, so no row sees the
// files of another.
class TestMacroCore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tokens_data();
    void tokens();
    void codeToName_data();
    void codeToName();

    void checkName_data();
    void checkName();
    void pathStaysInFolder_data();
    void pathStaysInFolder();

    void serialize_data();
    void serialize();
    void parse_data();
    void parse();
    void longFileRefused_data();
    void longFileRefused();
    void whatOpensSavesAndExports_data();
    void whatOpensSavesAndExports();
    void listing();
    void listsOnlyFilesTheProgramReads();
    void listsOnlyUsableNames_data();
    void listsOnlyUsableNames();

    void store();
    void unreadableIsNoEmptyMacro();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void linkIsWrittenThroughAndKept_data();
    void linkIsWrittenThroughAndKept();

private:
    // Held by pointer so that it can be destroyed and built anew between rows.
    std::unique_ptr<kvtest::TestEnvironment> env_;
};

// The folder is made here because many tests write files straight into it, past the store. If this
// check fails, Qt Test does not run the test function, so no test works on a folder that is not
// there.
void TestMacroCore::init()
{
    env_ = std::make_unique<kvtest::TestEnvironment>();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
}

void TestMacroCore::cleanup()
{
    // Dropping the old environment here keeps two from overlapping: the assignment in init()
    // builds the new object before it would destroy an old one.
    env_.reset();
}

// A key name becomes two tokens of a file line: a code written as "0x" and two digits, and a kind,
// which is 0 for a modifier, 1 for a keyboard key and 4 for a mouse button.
void TestMacroCore::tokens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<MouseButtonNames>("mouse");
    // Labels that are also key names, to pin which meaning wins. The three empty labels stand for
    // buttons without a text.
    const MouseButtonNames likeKeys = {QStringLiteral("A"), QStringLiteral("F5"), QString(), QString(), QString()};
    QTest::newRow("A") << "A"
                       << "0x04"
                       << "1" << kMouse;
    QTest::newRow("LShift") << "LShift"
                            << "0x02"
                            << "0" << kMouse;
    QTest::newRow("left") << "Left button"
                          << "0x01"
                          << "4" << kMouse;
    QTest::newRow("back") << "Back button"
                          << "0x08"
                          << "4" << kMouse;
    QTest::newRow("forward") << "Forward button"
                             << "0x10"
                             << "4" << kMouse;
    // The empty name is a known key with code 0x00. It differs from an unknown name such as "Foo",
    // which gives two empty tokens.
    QTest::newRow("empty") << ""
                           << "0x00"
                           << "1" << kMouse;
    QTest::newRow("backslash") << "\\"
                               << "0x31"
                               << "1" << kMouse;
    QTest::newRow("grave") << "`"
                           << "0x35"
                           << "1" << kMouse;
    QTest::newRow("right arrow") << QStringLiteral("\u2192") << "0x4F"
                                 << "1" << kMouse;
    QTest::newRow("Num.") << "Num."
                          << "0x63"
                          << "1" << kMouse;
    QTest::newRow("APPs") << "APPs"
                          << "0x65"
                          << "1" << kMouse;
    QTest::newRow("F12") << "F12"
                         << "0x45"
                         << "1" << kMouse;
    QTest::newRow("RAlt") << "RAlt"
                          << "0x40"
                          << "0" << kMouse;
    QTest::newRow("unknown") << "Foo"
                             << ""
                             << "" << kMouse;
    // The two clashes are settled in opposite ways: "A" stays the key 0x04, while "F5", the second
    // label, becomes the right button 0x02. A lookup that tried all keys first, or all buttons
    // first, would break one of these two rows.
    QTest::newRow("mouse text A is key A") << "A"
                                           << "0x04"
                                           << "1" << likeKeys;
    QTest::newRow("mouse text F5 is the button") << "F5"
                                                 << "0x02"
                                                 << "4" << likeKeys;
}

void TestMacroCore::tokens()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(MouseButtonNames, mouse);
    const MacroTokens tokens = KeyNameToMacroTokens(name, mouse);
    QCOMPARE(tokens.code, code);
    QCOMPARE(tokens.kind, kind);
}

// The code alone does not name a key: 0x04 is A with kind 1, LAlt with kind 0 and the middle
// button with kind 4. Likewise 0x40 is F7 with kind 1 and RAlt with kind 0.
void TestMacroCore::codeToName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << "0x04" << 1 << "A";
    QTest::newRow("LAlt") << "0x04" << 0 << "LAlt";
    QTest::newRow("middle") << "0x04" << 4 << "Middle button";
    QTest::newRow("forward") << "0x10" << 4 << "Forward button";
    // A kind other than 0, 1 and 4 gives an empty name even when the code is one that each of
    // those kinds knows.
    QTest::newRow("other kind") << "0x04" << 2 << "";
    QTest::newRow("keypad enter has no name") << "0x58" << 1 << "";
    // Codes are compared as text, not as numbers. "0x4" and "0x004" have the value of A's code but
    // find no name, so a writer of macro files must keep to two digits, in upper case.
    QTest::newRow("lower case") << "0x0a" << 1 << "";
    QTest::newRow("one digit") << "0x4" << 1 << "";
    QTest::newRow("three digits") << "0x004" << 1 << "";
    // The name of code 0x00 is itself empty, so the result cannot be told from that of an unknown
    // code.
    QTest::newRow("empty key") << "0x00" << 1 << "";
    QTest::newRow("F7") << "0x40" << 1 << "F7";
    QTest::newRow("RWin") << "0x80" << 0 << "RWin";
}

void TestMacroCore::codeToName()
{
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(MacroCodeToKeyName(code, kind, kMouse), name);
}

// Also the table of pathStaysInFolder(), so a row added here is checked against the disk as well.
void TestMacroCore::checkName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<MacroNameProblem>("problem");
    using P = MacroNameProblem;
    QTest::newRow("plain") << "abc" << P::None;
    QTest::newRow("cjk") << QStringLiteral("\u5b8f\u4e00") << P::None;
    // The longest name accepted; one byte more is refused as too long.
    QTest::newRow("30 bytes") << QString(30, 'a') << P::None;
    QTest::newRow("31 bytes") << QString(31, 'a') << P::TooLong;
    QTest::newRow("spaces") << " a b " << P::None;
    QTest::newRow("dot inside") << "a.b" << P::None;
    QTest::newRow("empty") << "" << P::Empty;
    QTest::newRow("slash") << "a/b" << P::Separator;
    QTest::newRow("absolute") << "/etc" << P::Separator;
    QTest::newRow("backslash") << "a\\b" << P::Separator;
    // A name can break several rules and gets one answer, so the order of the checks shows: "../x"
    // is reported for its slash, not its dots, and ".." for the double dot, not the leading one.
    QTest::newRow("parent") << "../x" << P::Separator;
    QTest::newRow("dotdot") << ".." << P::DotDot;
    QTest::newRow("dotdot inside") << "a..b" << P::DotDot;
    QTest::newRow("hidden") << ".h" << P::LeadingDot;
    QTest::newRow("line feed") << "a\nb" << P::Control;
    QTest::newRow("tab") << "a\tb" << P::Control;
    QTest::newRow("carriage return") << "a\rb" << P::Control;
    // Built from a QChar because a literal "\0x" would end at the NUL and test an empty name
    // instead.
    QTest::newRow("nul") << QString(QChar(0)) + "x" << P::Control;
    QTest::newRow("delete") << "a\x7f" << P::Control;
    // U+0085 lies above ASCII, so a test for bytes below 0x20 and for 0x7F would miss it.
    QTest::newRow("c1 control") << QStringLiteral("a\u0085") << P::Control;
    QTest::newRow("colon") << "a:b" << P::Reserved;
    QTest::newRow("star") << "a*b" << P::Reserved;
    QTest::newRow("question") << "a?b" << P::Reserved;
    QTest::newRow("bar") << "a|b" << P::Reserved;
    QTest::newRow("less") << "a<b" << P::Reserved;
    QTest::newRow("greater") << "a>" << P::Reserved;
    QTest::newRow("tilde and brackets") << "~[a]{b}" << P::None;
    QTest::newRow("quote") << "a\"b" << P::Reserved;
    // The match is case-sensitive: "myxml" is refused and "XmL" passes.
    QTest::newRow("xml") << "myxml" << P::Unlistable;
    QTest::newRow("XmL") << "XmL" << P::None;
    // The extension is refused anywhere in the name, not just at its end: "a.inix" falls under the
    // rule too.
    QTest::newRow("ini") << "x.ini" << P::Unlistable;
    QTest::newRow("ini inside") << "a.inix" << P::Unlistable;
    // A lone surrogate is stored as "?": "a" + U+D800 would name the file of "a" + U+DC00.
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xD800) << P::Unencodable;
    // A surrogate is refused when it stands alone, in either half. The pair in the next row is one
    // whole character and passes.
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + QStringLiteral("a") << P::Unencodable;
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600") << P::None;
}

void TestMacroCore::checkName()
{
    QFETCH(QString, name);
    QFETCH(MacroNameProblem, problem);
    QCOMPARE(CheckMacroName(name), problem);
    // An empty path is the store's sign for a refused name, so the path and the name rule must
    // agree in both directions for each row.
    QCOMPARE(MacroStore::PathFor(name).isEmpty(), problem != MacroNameProblem::None);
}

void TestMacroCore::pathStaysInFolder_data()
{
    // The column "problem" comes along unused; the test fetches the name and asks the store about
    // the rest.
    checkName_data();
}

void TestMacroCore::pathStaysInFolder()
{
    QFETCH(QString, name);
    const QString path = MacroStore::PathFor(name);
    // Both ways of making a file must refuse a name without a path, and must say so with BadName
    // rather than with a failed write.
    if (path.isEmpty()) {
        QCOMPARE(MacroStore::CreateEmpty(name), MacroStore::Result::BadName);
        QCOMPARE(MacroStore::Write(name, "1\n"), MacroStore::Result::BadName);
    } else {
        // The folder is compared after Qt has made both paths absolute, so a name that led
        // elsewhere would show here.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(MacroStore::Folder()).absoluteFilePath());
        // The name goes into the path as it stands, without trimming or escaping: " a b " keeps
        // both outer spaces in its file name.
        QCOMPARE(path, MacroStore::Folder() + "/" + name + ".ini");
    }
    // Whatever the name, nothing appears outside the macro folder.
    QCOMPARE(QDir(MacroStore::Folder() + "/..").entryList(QDir::Files), QStringList());
}

void TestMacroCore::serialize_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("fixture");
    // An item is a text and a release flag. A pause is an item as well, with its length and unit
    // as the text and the flag false.
    const Items example = {{"A", false}, {"50ms", false}, {"A", true}};
    QTest::newRow("press-delay-release") << 1 << example << "press-delay-release.ini";
    QTest::newRow("until any pressed") << 255 << example << "until-any-pressed.ini";
    QTest::newRow("empty list") << 253 << Items() << "empty-list.ini";
    // One macro with all three kinds of key: a modifier, keyboard keys and a mouse button. Presses
    // and releases need not come in pairs.
    QTest::newRow("modifiers-arrows-mouse")
        << 250 << Items{{"LShift", false}, {"10ms", false},       {QStringLiteral("\u2190"), false},
                        {"10ms", false},   {"Left button", true}, {"10ms", false},
                        {"\\", false},     {"10ms", false},       {"`", true}}
        << "modifiers-arrows-mouse.ini";
    // A text that is neither a key name nor one of the labels in kMouse. The fixture pins the
    // bytes it becomes, as the serializer returns nothing but bytes.
    QTest::newRow("name of no key") << 254 << Items{{"Linke Taste", false}} << "unknown-name.ini";
}

void TestMacroCore::serialize()
{
    QFETCH(int, repeat);
    QFETCH(Items, items);
    QFETCH(QString, fixture);
    // Compared byte for byte, so a change of spacing, digits or line ends in the written format
    // fails here.
    QCOMPARE(SerializeMacroFile(repeat, items, kMouse), Fixture(fixture));
}

void TestMacroCore::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasRepeat");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<Items>("items");
    QTest::addColumn<bool>("damaged"); // a line that is no event: the file is refused
    const Items example = {{"A", false}, {"50ms", false}, {"A", true}};
    QTest::newRow("example") << Fixture("press-delay-release.ini") << true << 1 << example << false;
    QTest::newRow("crlf") << QByteArray("1\r\n0x04 1 0\r\n50ms\r\n0x04 1 1\r\n") << true << 1 << example << false;
    // Line ends are judged line by line, so a file may mix both forms.
    QTest::newRow("bridge mix") << QByteArray("1\r\n0x04 1 0\n50ms\n0x04 1 1\n") << true << 1 << example << false;
    QTest::newRow("until again") << QByteArray("253\n") << true << 253 << Items() << false;
    // A repeat line that is no number is read as 0 and does not damage the file, unlike an event
    // line that cannot be read.
    QTest::newRow("word") << QByteArray("word\n") << true << 0 << Items() << false;
    // No bytes means no repeat line, which hasRepeatLine tells apart from a line that says 0. It
    // is a valid, empty macro.
    QTest::newRow("empty file") << QByteArray() << false << 0 << Items() << false;
    QTest::newRow("modifier") << QByteArray("1\n0x02 0 0\n") << true << 1 << Items{{"LShift", false}} << false;
    QTest::newRow("mouse") << QByteArray("1\n0x01 4 1\n") << true << 1 << Items{{"Left button", true}} << false;
    // The line has the right shape but a code without a name. It stays in the list as an item with
    // an empty text, so the file opens.
    QTest::newRow("lower case") << QByteArray("1\n0x0a 1 0\n") << true << 1 << Items{{"", false}} << false;
    // A key line has exactly three tokens. Fewer or more make it no event, and the whole file is
    // refused.
    QTest::newRow("two tokens") << QByteArray("1\n0x04 1\n") << true << 1 << Items() << true;
    QTest::newRow("four tokens") << QByteArray("1\n0x04 1 0 9\n") << true << 1 << Items() << true;
    // A run of spaces separates like a single one, so no empty tokens are counted.
    QTest::newRow("double spaces") << QByteArray("1\n0x04  1  0\n") << true << 1 << Items{{"A", false}} << false;
    QTest::newRow("a space before the line end")
        << QByteArray("1\n0x04 1 0 \n5ms \n") << true << 1 << Items{{"A", false}, {"5ms", false}} << false;
    // The last line counts even without its line end.
    QTest::newRow("last line cut") << QByteArray("1\n0x04 1 0\n0x04 1 1") << true << 1
                                   << Items{{"A", false}, {"A", true}} << false;
    QTest::newRow("blank lines") << QByteArray("1\n\n0x04 1 0\n   \n\r\n") << true << 1 << Items{{"A", false}} << false;
    QTest::newRow("action 2") << QByteArray("1\n0x04 1 2\n") << true << 1 << Items() << true;
    // The second line is good, but it is not kept: one bad line empties the list, so that no part
    // of a damaged macro is shown or sent.
    QTest::newRow("an action that is no digit")
        << QByteArray("1\n0x04 1 x\n0x04 1 1\n") << true << 1 << Items() << true;
    QTest::newRow("a kind that is no number") << QByteArray("1\n0x04 x 0\n") << true << 1 << Items() << true;
    // The repeat code is still reported for a refused file: 7 here, with no items.
    QTest::newRow("one token") << QByteArray("7\nabc\n") << true << 7 << Items() << true;
    QTest::newRow("a pause without its unit") << QByteArray("7\n50\n") << true << 7 << Items() << true;
}

void TestMacroCore::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasRepeat);
    QFETCH(int, repeat);
    QFETCH(Items, items);
    QFETCH(bool, damaged);
    const MacroFileContent content = ParseMacroFile(bytes, kMouse);
    QCOMPARE(content.hasRepeatLine, hasRepeat);
    QCOMPARE(content.repeatCode, repeat);
    QCOMPARE(content.items, items);
    QCOMPARE(content.damaged, damaged);
    // The two reasons for refusal have separate flags. None of these short files may set the one
    // for length.
    QVERIFY(!content.tooLong);
}

// Key and delay lines in turn, `count` of them, after the repeat line.
static QByteArray AlternatingLines(int count, const char* lineEnd = "\n")
{
    QByteArray file = QByteArray("1") + lineEnd;
    // Starts with a key line, so `count` lines hold (count + 1) / 2 keys: 3 lines are key, pause,
    // key.
    for (int i = 0; i < count; ++i)
        file += (i % 2 == 0 ? QByteArray("0x04 1 0") : QByteArray("10ms")) + lineEnd;
    return file;
}

void TestMacroCore::longFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The number of items expected, or -1 for a file that must be refused.
    QTest::addColumn<int>("shown");
    QTest::newRow("as long as a full recording") << AlternatingLines(MaxMacroItems) << MaxMacroItems;
    QTest::newRow("with CR LF") << AlternatingLines(MaxMacroItems, "\r\n") << MaxMacroItems;
    QTest::newRow("blank lines do not count") << AlternatingLines(MaxMacroItems) + "\n  \n" << MaxMacroItems;
    // Key lines without pauses between them: the keys have a limit of their own beside the one on
    // all items.
    QTest::newRow("as many keys as a key holds")
        << "1\n" + QByteArray("0x04 1 0\n").repeated(MaxMacroEvents) << MaxMacroEvents;
    QTest::newRow("one key more") << "1\n" + QByteArray("0x04 1 0\n").repeated(MaxMacroEvents + 1) << -1;
    QTest::newRow("one event more") << AlternatingLines(MaxMacroItems + 1) << -1;
    // The extra pause has no line end, so a parser that counted just finished lines would let it
    // through.
    QTest::newRow("one event more, no line end") << AlternatingLines(MaxMacroItems) + "5ms" << -1;
    // Each line has 4 bytes, so the loop adds 262144 of them. Every line is short and well formed,
    // which leaves their number as the reason for refusal.
    QByteArray huge = "1\n";
    while (huge.size() < (1 << 20))
        huge += "1ms\n";
    QTest::newRow("1 MiB of one-token lines") << huge << -1;
    // A line of 256 bytes is read, one byte more is not, wherever the line stands.
    const QByteArray delay256 = QByteArray(254, '9') + "ms";
    // 254 digits and "ms" make 256 bytes. The line end is not part of the length, as the CR LF row
    // shows, and the digits stay text, so their value cannot overflow.
    QTest::newRow("a line of 256 bytes") << "1\n" + delay256 + "\n" << 1;
    QTest::newRow("a line of 256 bytes, CR LF") << "1\r\n" + delay256 + "\r\n" << 1;
    QTest::newRow("a line of 256 bytes, no line end") << "1\n" + delay256 << 1;
    QTest::newRow("a line of 257 bytes") << "1\n9" + delay256 + "\n" << -1;
    QTest::newRow("a line of 257 bytes, no line end") << "1\n9" + delay256 << -1;
    // The repeat line's 2 bytes, the x's and "ms" add up to exactly 1 MiB. The line contains the
    // unit, so it is the length that refuses it.
    QTest::newRow("a 1 MiB line") << "1\n" + QByteArray((1 << 20) - 4, 'x') + "ms" << -1;
    // 301 bytes, nearly all of them spaces: the length is taken before the spaces are dropped. The
    // repeat line still counts as present.
    QTest::newRow("a long repeat line") << "1" + QByteArray(300, ' ') + "\n0x04 1 0\n" << -1;
    // This line would also be damaged, with two tokens in place of three, but it must be flagged
    // as too long.
    QTest::newRow("a long line of no event") << "1\n0x04 " + QByteArray(300, '1') + "\n" << -1;
    // The three items read before the long line are dropped as well.
    QTest::newRow("a long line after the events") << AlternatingLines(3) + QByteArray(257, 'x') << -1;
}

// A file with more events than a key of the mouse holds, or with a line longer than any the
// page writes, is refused whole, not cut.
void TestMacroCore::longFileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shown);
    const MacroFileContent content = ParseMacroFile(bytes, kMouse);
    QVERIFY(content.hasRepeatLine);
    QCOMPARE(content.tooLong, shown < 0);
    // A refused file must have no items at all: qMax turns the -1 into 0.
    QCOMPARE(content.items.size(), qMax(shown, 0));
}

// Each row gives a repeat line and one event line, both without line ends, and the key of the
// notice expected. An empty key means that the file opens.
void TestMacroCore::whatOpensSavesAndExports_data()
{
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refusal");
    const QString opens;
    const QString damaged = QStringLiteral("DialogMacroDamaged");
    const QString tooLong = QStringLiteral("DialogMacroTooLong");
    const QByteArray nines = QByteArray(250, '9');
    QTest::newRow("a delay of 256 ASCII bytes") << QByteArray("1") << QByteArray(254, '9') + "ms" << opens;
    // The limit counts bytes, not characters: 127 times 2 bytes plus "ms" is 256, although the
    // line has just 129 characters. One more character makes 258.
    QTest::newRow("two-byte characters to 256 bytes")
        << QByteArray("1") << QString(127, QChar(0xe9)).toUtf8() + "ms" << opens;
    QTest::newRow("two-byte characters to 258 bytes")
        << QByteArray("1") << QString(128, QChar(0xe9)).toUtf8() + "ms" << tooLong;
    // 84 times 3 bytes plus the 4 of "99ms" is 256; in the next row 85 times 3 plus 2 is 257.
    QTest::newRow("three-byte characters to 256 bytes")
        << QByteArray("1") << QString(84, QChar(0x5b8f)).toUtf8() + "99ms" << opens;
    QTest::newRow("three-byte characters to 257 bytes")
        << QByteArray("1") << QString(85, QChar(0x5b8f)).toUtf8() + "ms" << tooLong;
    // 250 digits, "ms" and 4 bytes make 256. The line opens although "ms" is not at its end, so a
    // pause is known by containing the unit. One more digit in the next row makes 257.
    QTest::newRow("a four-byte character at byte 256") << QByteArray("1") << nines + "ms\xf0\x9f\x98\x80" << opens;
    QTest::newRow("a four-byte character past byte 256") << QByteArray("1") << nines + "9ms\xf0\x9f\x98\x80" << tooLong;
    // U+FFFD is what decoders put in place of invalid bytes. Here it is really in the file, so
    // looking for it in the decoded text is no way to find damage.
    QTest::newRow("the replacement character itself") << QByteArray("1") << QByteArray("50ms\xef\xbf\xbd") << opens;
    QTest::newRow("an invalid byte") << QByteArray("1") << QByteArray("50\xffms") << damaged;
    // 253 digits, the bad byte and "ms" are 256 bytes. If the length were taken after decoding,
    // the bad byte would count as the 3 bytes of U+FFFD and the line would be called too long.
    QTest::newRow("an invalid byte in 256 bytes") << QByteArray("1") << QByteArray(253, '9') + "\xff" + "ms" << damaged;
    QTest::newRow("256 invalid bytes") << QByteArray("1") << QByteArray(256, '\xfe') << damaged;
    QTest::newRow("a four-byte character cut at byte 256") << QByteArray("1") << nines + "9ms\xf0\x9f\x98" << damaged;
    // Joined with + because in a single literal the digits of "50" would be read as part of the
    // hex escape. The same goes for the next three rows.
    QTest::newRow("a lone continuation byte") << QByteArray("1") << QByteArray("\x80") + "50ms" << damaged;
    // Byte sequences that look like UTF-8 but are not valid in it: "/" spelled in two bytes, the
    // surrogate U+D800, and U+110000, one past the last code point.
    QTest::newRow("an overlong slash") << QByteArray("1") << QByteArray("\xc0\xaf") + "50ms" << damaged;
    QTest::newRow("an encoded surrogate") << QByteArray("1") << QByteArray("\xed\xa0\x80") + "50ms" << damaged;
    QTest::newRow("past the last character") << QByteArray("1") << QByteArray("\xf4\x90\x80\x80") + "50ms" << damaged;
    // Only the space separates the tokens of a line: a tab is part of its token.
    QTest::newRow("a tab after a delay") << QByteArray("1") << QByteArray("50ms\t") << opens;
    QTest::newRow("a tab inside a delay") << QByteArray("1") << QByteArray("50\tms") << opens;
    QTest::newRow("a tab in a key line's code") << QByteArray("1") << QByteArray("0x04\t 1 0") << opens;
    QTest::newRow("a tab in the repeat line") << QByteArray("1\t") << QByteArray("50ms") << opens;
    // 253 digits, "ms" and the tab are 256 bytes, so the tab counts towards the length like any
    // other byte.
    QTest::newRow("a tab at byte 256") << QByteArray("1") << QByteArray(253, '9') + "ms\t" << opens;
    QTest::newRow("a tab past byte 256") << QByteArray("1") << QByteArray(254, '9') + "ms\t" << tooLong;
    // The tab is the one control character these rows let pass; the others, up to the two-byte
    // U+0085, damage the file.
    QTest::newRow("a vertical tab") << QByteArray("1") << QByteArray("50\x0bms") << damaged;
    QTest::newRow("a control byte in a key line") << QByteArray("1") << QByteArray("0x04\x01 1 0") << damaged;
    QTest::newRow("DEL") << QByteArray("1") << QByteArray("50\x7fms") << damaged;
    QTest::newRow("a control character of two bytes") << QByteArray("1") << QByteArray("50ms\xc2\x85") << damaged;
    // The length 5 is given so that the NUL becomes part of the array; without it the row would
    // test a plain "50ms".
    QTest::newRow("a NUL byte") << QByteArray("1") << QByteArray("50ms\0", 5) << damaged;
    QTest::newRow("a key name") << QByteArray("1") << QByteArray("0x04 1 0") << opens;
    // A line that is no event the page could show as it stands.
    QTest::newRow("an action that is no digit") << QByteArray("1") << QByteArray("0x04 1 x") << damaged;
    QTest::newRow("two tokens") << QByteArray("1") << QByteArray("0x04 1") << damaged;
    QTest::newRow("four tokens") << QByteArray("1") << QByteArray("0x04 1 0 9") << damaged;
    QTest::newRow("a kind that is no number") << QByteArray("1") << QByteArray("0x04 x 0") << damaged;
    QTest::newRow("a word") << QByteArray("1") << QByteArray("abc") << damaged;
    QTest::newRow("a pause without its unit") << QByteArray("1") << QByteArray("50") << damaged;
    // The repeat line may be a word, but its bytes must still be valid.
    QTest::newRow("an invalid byte in the repeat line") << QByteArray("1\xff") << QByteArray("50ms") << damaged;
}

// Whatever the page opens it saves and exports: the saved file opens with the same events, the
// page's own import reads the export back to the same events and makes a file that opens, and
// a key takes those events. A line the page could not hold as it stands is refused with the
// notice that says why, and no key takes anything of the file.
void TestMacroCore::whatOpensSavesAndExports()
{
    QFETCH(QByteArray, repeat);
    QFETCH(QByteArray, line);
    QFETCH(QString, refusal);
    // Every row runs with both line ends. The good key line in front gives a refused file
    // something to lose and an opened one its first item.
    for (const QByteArray& file :
         {repeat + "\n0x04 1 0\n" + line + "\n", repeat + "\r\n0x04 1 0\r\n" + line + "\r\n"}) {
        const MacroFileContent content = ParseMacroFile(file, kMouse);
        QCOMPARE(RefusalNotice(content), refusal);
        MacroBlock block;
        // A filler that is not zero, so that a block left alone can be told from one that was
        // cleared.
        std::memset(&block, 0x5A, sizeof block);
        const MacroBlock untouched = block;
        const MacroBlockProblem problem = MacroFileToBlock(QStringLiteral("m"), content, kMouse, &block);
        if (!refusal.isEmpty()) {
            QVERIFY(content.items.isEmpty());
            QCOMPARE(problem, MacroBlockProblem::FileRefused);
            // On refusal the caller's block must keep every byte, so a caller never ends up with
            // half a macro in it.
            QCOMPARE(std::memcmp(&block, &untouched, sizeof block), 0);
            continue;
        }
        QCOMPARE(content.items.size(), 2);
        MacroBlock shown;
        QCOMPARE(problem, MacroBlockProblem::None);
        // The saved file and the shown items are two routes to a key and must give the same block.
        // `shown` starts uninitialized and `block` with the filler, so the comparison below holds
        // just when both calls write the whole block, unused events included.
        QCOMPARE(ItemsToMacroBlock(QStringLiteral("m"), content.items, kMouse, &shown), MacroBlockProblem::None);
        QCOMPARE(std::memcmp(&block, &shown, sizeof block), 0);
        // Compared as items, not as bytes: the first file may have had CR LF, extra spaces or a
        // repeat line with a tab.
        const MacroFileContent saved = ParseMacroFile(SerializeMacroFile(1, content.items, kMouse), kMouse);
        QCOMPARE(RefusalNotice(saved), QString());
        QCOMPARE(saved.items, content.items);

        MacroExport out{QStringLiteral("m"), 1, {}};
        for (const MacroFileItem& item : content.items)
            out.items.append({item.text, item.release, QByteArray(), QByteArray()});
        MacroExport in;
        QCOMPARE(ReadMacroExport(WriteMacroExport(out), &in), ExportProblem::None);
        QCOMPARE(in.items, out.items);
        // The items read back were just found equal to those exported, so content.items stands for
        // them here, joined with the repeat code that came through the export.
        QCOMPARE(ParseMacroFile(SerializeMacroFile(in.repeatCode, content.items, kMouse), kMouse).items, content.items);
    }
}

void TestMacroCore::listing()
{
    const QString folder = MacroStore::Folder();
    // Only "*.ini" files are macros: no other file, nor a save's leftover "<file>.XXXXXX".
    for (const char* name :
         {"A.ini", "b.ini", "C.ini", "notes.txt", "myxml.ini", "x.ini.ini", ".hidden.ini", "A.ini.x1Y2z3", "E.INI"})
        WriteFile(folder + "/" + name, "1\n");
    // A folder with the right extension is no macro either.
    QVERIFY(QDir(folder).mkdir("d.ini"));
    // A link to a macro file is the user's arrangement: listed as the file it leads to.
    QVERIFY(QFile::link(folder + "/A.ini", folder + "/s.ini"));
    // This link leads to no file and must stay out of the list.
    QVERIFY(QFile::link(folder + "/none.ini", folder + "/n.ini"));
    // The order ignores case, so "b" stands between "A" and "C". The extension does not: "E.INI"
    // is missing.
    QCOMPARE(MacroStore::List(), (QStringList{"A", "b", "C", "s"}));
}

// A macro file the program will not read is not listed: one with a second name (a hard link,
// whose other name may lie anywhere), one that others may write (its mode, or where the
// user's link leads), and another user's. The user's own files of 0600 and 0644 are.
void TestMacroCore::listsOnlyFilesTheProgramReads()
{
    // A hard link cannot cross file systems, so this folder and the macro folder must lie on the
    // same one, or the link below fails.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString folder = MacroStore::Folder();
    // chmod sets the bits exactly as given, while the mode of a newly created file is reduced by
    // the umask; 0666 could not be relied on without it.
    const auto mode = [](const QString& path, mode_t bits) {
        return ::chmod(QFile::encodeName(path).constData(), bits) == 0;
    };
    WriteFile(folder + "/own.ini", "1\n");
    WriteFile(folder + "/private.ini", "1\n");
    QVERIFY(mode(folder + "/private.ini", 0600));
    WriteFile(outside.filePath("notes.txt"), "1\n");
    // Called directly because QFile::link makes a symbolic link on this platform, and the case
    // needs a second name of the same file.
    QCOMPARE(::link(QFile::encodeName(outside.filePath("notes.txt")).constData(),
                    QFile::encodeName(folder + "/second.ini").constData()),
             0);
    WriteFile(folder + "/open.ini", "1\n");
    QVERIFY(mode(folder + "/open.ini", 0666));
    WriteFile(outside.filePath("open.txt"), "1\n");
    QVERIFY(mode(outside.filePath("open.txt"), 0666));
    // The link itself is the user's, but the file behind it may be written by others, and that is
    // what counts.
    QVERIFY(QFile::link(outside.filePath("open.txt"), folder + "/linked.ini"));
    QStringList unread{"second", "open", "linked"};
    if (::geteuid() == 0) { // only the superuser can give a file away
        WriteFile(folder + "/theirs.ini", "1\n");
        QCOMPARE(::chown(QFile::encodeName(folder + "/theirs.ini").constData(), 4242, 4242), 0);
        unread << "theirs";
    }
    QCOMPARE(MacroStore::List(), (QStringList{"own", "private"}));
    for (const QString& name : unread) {
        // The list, Usable() and Read() must agree. Otherwise a macro left out of the list could
        // still be reached by its name.
        QVERIFY2(!MacroStore::Usable(name), qPrintable(name));
        QCOMPARE(MacroStore::Read(name), std::nullopt);
    }
    QVERIFY(MacroStore::Usable(QStringLiteral("own")));
}

void TestMacroCore::listsOnlyUsableNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("listed");
    const QStringList none;
    QTest::newRow("plain") << "m.ini" << QStringList{"m"};
    QTest::newRow("cjk") << QStringLiteral("\u5b8f.ini") << QStringList{QStringLiteral("\u5b8f")};
    QTest::newRow("30 bytes") << QString(30, 'a') + ".ini" << QStringList{QString(30, 'a')};
    QTest::newRow("40 letters") << QString(40, 'a') + ".ini" << none;
    QTest::newRow("tab") << "a\tb.ini" << none;
    QTest::newRow("line feed") << "a\nb.ini" << none;
    QTest::newRow("colon") << "a:b.ini" << none;
    // Just the last extension is taken off. The remaining name "x.ini" is one the name rule
    // refuses.
    QTest::newRow("extension twice") << "x.ini.ini" << none;
    QTest::newRow("extension inside") << "a.inix.ini" << none;
    QTest::newRow("xml") << "myxml.ini" << none;
    QTest::newRow("hidden") << ".h.ini" << none;
    // Taking off the extension leaves an empty name.
    QTest::newRow("extension alone") << ".ini" << none;
}

// The list holds exactly the macros whose names lead back to their files, so that each can be
// opened, saved, renamed and deleted; a file whose name the name rule refuses is no macro.
void TestMacroCore::listsOnlyUsableNames()
{
    QFETCH(QString, file);
    QFETCH(QStringList, listed);
    const QString path = MacroStore::Folder() + "/" + file;
    // Written past the store, which would refuse most of these names.
    WriteFile(path, "1\n");
    QCOMPARE(MacroStore::List(), listed);
    for (const QString& name : listed) {
        QCOMPARE(MacroStore::PathFor(name), path);
        // From here on each step uses the result of the one before: the name found in the list is
        // read, written, renamed and removed.
        QCOMPARE(MacroStore::Read(name), std::optional<QByteArray>("1\n"));
        QCOMPARE(MacroStore::Write(name, "2\n"), MacroStore::Result::Ok);
        QCOMPARE(MacroStore::Rename(name, "renamed"), MacroStore::Result::Ok);
        QCOMPARE(MacroStore::Remove("renamed"), MacroStore::Result::Ok);
        // An empty folder shows that neither the rename nor the removal left a file behind.
        QVERIFY(QDir(MacroStore::Folder()).isEmpty());
    }
}

void TestMacroCore::store()
{
    using R = MacroStore::Result;
    const QString folder = MacroStore::Folder();
    // A new macro is a file of no bytes, without even a repeat line; the parser takes that as an
    // empty macro.
    QCOMPARE(MacroStore::CreateEmpty("m1"), R::Ok);
    QCOMPARE(ReadFile(folder + "/m1.ini"), QByteArray());
    QCOMPARE(MacroStore::Write("m1", "1\n"), R::Ok);
    QCOMPARE(MacroStore::Read("m1"), std::optional<QByteArray>("1\n"));
    // Neither a new macro nor a new name ever empties or replaces another macro's file.
    QCOMPARE(MacroStore::CreateEmpty("m1"), R::Exists);
    // Refused although there is new content to write: replacing a file is left to Write().
    QCOMPARE(MacroStore::CreateWith("m1", "2\n"), R::Exists);
    QCOMPARE(ReadFile(folder + "/m1.ini"), QByteArray("1\n"));
    QCOMPARE(MacroStore::CreateWith("m2", "2\n"), R::Ok);
    QCOMPARE(MacroStore::Rename("m1", "m2"), R::Exists);
    QCOMPARE(ReadFile(folder + "/m1.ini"), QByteArray("1\n"));
    QCOMPARE(ReadFile(folder + "/m2.ini"), QByteArray("2\n"));
    QCOMPARE(MacroStore::Rename("m1", "m3"), R::Ok);
    QVERIFY(!QFile::exists(folder + "/m1.ini"));
    QCOMPARE(ReadFile(folder + "/m3.ini"), QByteArray("1\n"));
    // The new name has to pass the name rule as well, so a rename cannot move a file out of the
    // folder.
    QCOMPARE(MacroStore::Rename("m3", "../m4"), R::BadName);
    QCOMPARE(MacroStore::Remove("m3"), R::Ok);
    QVERIFY(!QFile::exists(folder + "/m3.ini"));
    // Removing a macro that is not there succeeds, since the wanted state is already reached.
    QCOMPARE(MacroStore::Remove("gone"), R::Ok);
    QCOMPARE(MacroStore::Read("gone"), std::optional<QByteArray>(QByteArray()));
}

// A file that is there but cannot be read is no empty macro: the page refuses it as damaged.
// A missing one is empty.
void TestMacroCore::unreadableIsNoEmptyMacro()
{
    const QString folder = MacroStore::Folder();
    QVERIFY(QDir(folder).mkdir("folder.ini"));
    // Opening a FIFO for reading normally waits for a writer. None comes here, so a Read() that
    // simply opened it would hang instead of returning.
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "/fifo.ini").constData(), 0600), 0);
    WriteFile(folder + "/closed.ini", "1\n0x04 1 0\n");
    QVERIFY(QFile::setPermissions(folder + "/closed.ini", QFileDevice::Permissions()));
    QStringList unreadable{"folder", "fifo"};
    if (::geteuid() != 0) // root reads a file of any mode
        unreadable << "closed";
    for (const QString& name : unreadable) {
        // Read() has two kinds of nothing: nullopt for a file that is there but is not read, and
        // an empty array for one that is missing. Mixing them up would show an unreadable macro as
        // empty, and a save could then replace it.
        QCOMPARE(MacroStore::Read(name), std::nullopt);
        const MacroFileContent content = MacroStore::Open(name, kMouse);
        QCOMPARE(RefusalNotice(content), QStringLiteral("DialogMacroDamaged"));
        QVERIFY(content.items.isEmpty());
    }
    QCOMPARE(MacroStore::Read("missing"), std::optional<QByteArray>(QByteArray()));
    const MacroFileContent missing = MacroStore::Open("missing", kMouse);
    QCOMPARE(RefusalNotice(missing), QString());
    // Without a repeat line, a missing file looks to the caller just like an empty one.
    QVERIFY(!missing.hasRepeatLine);
}

void TestMacroCore::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("folderIsFile");
    QTest::newRow("read-only folder, no room") << false;
    QTest::newRow("folder is a file") << true;
}

void TestMacroCore::failedWriteKeepsOldFile()
{
    QFETCH(bool, folderIsFile);
    const QString folder = MacroStore::Folder();
    const QByteArray old = "254\n0x04 1 0\n";
    WriteFile(folder + "/m.ini", old);
    if (folderIsFile) {
        // The folder goes with everything in it, and a plain file takes its path, so no macro file
        // can be opened or created below it.
        QVERIFY(QDir(folder).removeRecursively());
        WriteFile(folder, "x");
        QCOMPARE(MacroStore::Write("m", QByteArray(64, '1')), MacroStore::Result::Failed);
        QCOMPARE(MacroStore::CreateEmpty("n"), MacroStore::Result::Failed);
        // The store must not clear away what stands in its folder's place.
        QCOMPARE(ReadFile(folder), QByteArray("x"));
        return;
    }
    {
        // Writes fail for the life of this object. The block ends it before the checks, which then
        // look at the folder in its normal state.
        FailingWrites failing(folder);
        QCOMPARE(int(MacroStore::Write("m", QByteArray(64, '1'))), int(MacroStore::Result::Failed));
        QCOMPARE(MacroStore::CreateWith("n", QByteArray(64, '1')), MacroStore::Result::Failed);
    }
    QCOMPARE(ReadFile(folder + "/m.ini"), old);
    // Hidden files are listed too, so that a temporary file left by the failed save would be seen.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"m.ini"});
}

// A link the user placed in the macro folder under a macro's file name, to a file outside
// or to none yet: a save replaces the file it leads to, whole, and the link stays a link.
void TestMacroCore::linkIsWrittenThroughAndKept_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file") << true;
    QTest::newRow("dangling link") << false;
}

void TestMacroCore::linkIsWrittenThroughAndKept()
{
    QFETCH(bool, targetExists);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("target"));
    if (targetExists)
        WriteFile(target, "keep");
    const QString link = MacroStore::Folder() + "/m.ini";
    // A symbolic link can be made before its target exists, which gives the dangling case.
    QVERIFY(QFile::link(target, link));

    using R = MacroStore::Result;
    // A dangling link is not listed, yet its name can be written to. The save creates the target,
    // and the macro appears in the list at the end.
    QCOMPARE(MacroStore::List(), targetExists ? QStringList{"m"} : QStringList());
    QCOMPARE(MacroStore::Write("m", "1\n"), R::Ok);
    // By now the target exists in both rows, and creating a macro must refuse a name taken by a
    // link just as one taken by a file.
    QCOMPARE(MacroStore::CreateWith("m", "2\n"), R::Exists);
    QCOMPARE(MacroStore::CreateEmpty("m"), R::Exists);
    QCOMPARE(ReadFile(target), QByteArray("1\n"));
    QCOMPARE(MacroStore::Read("m"), std::optional<QByteArray>("1\n"));
    // A save that renamed a temporary file over the link would leave a regular file here and the
    // target unchanged.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(MacroStore::List(), QStringList{"m"});
    // Nothing is left beside the target or in the folder.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"target"});
}

// No window or widget is used, so the tests run with a core application and need no display.
QTEST_GUILESS_MAIN(TestMacroCore)
#include "tst_macro_core.moc"
