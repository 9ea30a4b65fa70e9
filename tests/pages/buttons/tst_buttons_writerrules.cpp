// The writers' coding rules without widgets: rows and key indexes, multimedia sequences,
// DPI lock codes by sensor model, key names and combination texts.

#include "pages/buttons/AssignmentCodes.h"
#include "pages/buttons/CombinationCapture.h"
#include "pages/buttons/KeyCombination.h"
#include "pages/buttons/RowLabelRules.h"

#include <QtTest>

#include <cstring>

using namespace AssignmentCodes;

Q_DECLARE_METATYPE(QVector<int>)

namespace {

// Events of a record as (Action, Kind, Code, DelayMs) quadruples, Count first.
QVector<int> Flatten(const KeySequenceRecord& record)
{
    QVector<int> values{record.Count};
    // The loop also stops at six, the number of events a record holds, so a wrong Count shows up
    // as a failed comparison and not as a read past the array.
    for (int i = 0; i < record.Count && i < 6; ++i) {
        const KeyEvent& e = record.Events[i];
        values << e.Action << e.Kind << e.Code << int(e.DelayMs);
    }
    return values;
}

// Tells whether all bytes after the first fromEvent events are zero, as well as the three bytes
// beside Count. A record is 4 header bytes plus 8 per event, so for 4 events the scan runs from
// byte 36 to byte 51. For 6 it starts at 52, the record's size, and only the header bytes are
// checked.
bool TailIsZero(const KeySequenceRecord& record, int fromEvent)
{
    const auto* bytes = reinterpret_cast<const char*>(&record);
    for (size_t i = 4 + 8 * size_t(fromEvent); i < sizeof record; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

} // namespace

// The tests call the coding functions directly and compare numbers, bytes and strings. The data
// tables therefore serve as the reference for the values that go into a key's record.
class ButtonWriterRulesTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAndKeys();
    void keyIndexOutsideHasNoRow();
    void mediaSequenceBytes();
    void mediaSelectors_data();
    void mediaSelectors();
    void lockCodes_data();
    void lockCodes();
    void lockCodesFromDefines_data();
    void lockCodesFromDefines();
    void combinationText_data();
    void combinationText();
    void combinationNeverPassesSixEvents();
    void keyCodeToName_data();
    void keyCodeToName();
    void macroKeyName_data();
    void macroKeyName();
    void captureNames_data();
    void captureNames();
    void capture_data();
    void capture();
};

void ButtonWriterRulesTest::rowsAndKeys()
{
    // Position is row minus one, value is key index. Only rows 4 and 5 are crossed: row 4 is key 4
    // and row 5 is key 3; elsewhere the key is the row minus one.
    const int keys[16] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int row = 1; row <= 16; ++row) {
        QCOMPARE(RowToKeyIndex(row), keys[row - 1]);
        QCOMPARE(KeyIndexToRow(keys[row - 1]), row);
    }
    // Rows count from 1 to 16, so 0 and 17 are the nearest values outside, and both give -1.
    QCOMPARE(RowToKeyIndex(0), -1);
    QCOMPARE(RowToKeyIndex(17), -1);
}

void ButtonWriterRulesTest::keyIndexOutsideHasNoRow()
{
    // Key indexes count from 0, so here 16 is already outside, although it is a valid row number.
    for (int key : {-1, 16, 255}) {
        QCOMPARE(KeyIndexToRow(key), -1);
        QVERIFY(!IsKeyIndex(key));
    }
}

void ButtonWriterRulesTest::mediaSequenceBytes()
{
    // The usage is stored low byte first, so 0x0183 appears as 83 01. The first event is the press
    // (Action 0) and the second the release (Action 1), both of Kind 2 with a delay of 0x0a, 10
    // ms. Four header bytes, two events of 8 and 32 zero bytes for the four unused events make up
    // the 52.
    const KeySequenceRecord record = MakeMediaKeySequence(0x0183);
    QCOMPARE(sizeof record, size_t(52));
    const QByteArray expected = QByteArray::fromHex(
                                    "02000000"
                                    "000283010a000000"
                                    "010283010a000000")
                                + QByteArray(32, '\0');
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&record), sizeof record), expected);
}

void ButtonWriterRulesTest::mediaSelectors_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("usage"); // -1: no entry
    // A selector is the low byte of a usage. Each table entry must be found again from that byte
    // alone, which also proves that no two entries share one.
    for (quint16 usage : kMediaUsages)
        QTest::addRow("0x%02X", usage & 0xFF) << int(usage & 0xFF) << int(usage);
    // The full usage is refused even though its low byte, 0x83, would match: a selector is not cut
    // down to a byte before the search.
    QTest::newRow("whole usage 0x183") << 0x183 << -1;
    QTest::newRow("zero") << 0 << -1;
    QTest::newRow("0x0221 whole") << 0x0221 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void ButtonWriterRulesTest::mediaSelectors()
{
    QFETCH(int, selector);
    QFETCH(int, usage);
    const std::optional<int> entry = MediaEntryOfSelector(selector);
    // A usage of -1 in the data means that the lookup must come back empty. Otherwise the result
    // is an index into kMediaUsages, not the usage itself.
    QCOMPARE(entry.has_value(), usage >= 0);
    if (entry)
        QCOMPARE(int(kMediaUsages[size_t(*entry)]), usage);
}

void ButtonWriterRulesTest::lockCodes_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("back"); // DPI value of the code
    // The rows pin four formulas. 3395, 3950 and an empty model use dpi / 50 - 1, so 1200 gives
    // 23. S312 uses dpi / 50, giving 24; OM76 uses dpi / 10 - 1, giving 119; 3955 uses dpi - 1, so
    // 300 gives 299.
    QTest::newRow("3395 100") << "3395" << 100 << 1 << 100;
    QTest::newRow("3395 1200") << "3395" << 1200 << 23 << 1200;
    QTest::newRow("3950 500") << "3950" << 500 << 9 << 500;
    QTest::newRow("empty model 100") << "" << 100 << 1 << 100;
    QTest::newRow("S312 100") << "S312" << 100 << 2 << 100;
    QTest::newRow("S312 1200") << "S312" << 1200 << 24 << 1200;
    // Model names are compared with their case: "s312" falls back to the common formula and gets
    // 1, where "S312" gets 2.
    QTest::newRow("s312 other case") << "s312" << 100 << 1 << 100;
    QTest::newRow("OM76 100") << "OM76" << 100 << 9 << 100;
    QTest::newRow("OM76 1200") << "OM76" << 1200 << 119 << 1200;
    QTest::newRow("3955 100") << "3955" << 100 << 99 << 100;
    QTest::newRow("3955 300") << "3955" << 300 << 299 << 300;
}

void ButtonWriterRulesTest::lockCodes()
{
    QFETCH(QString, model);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, back);
    const QVector<QString> names;
    const QVector<int> values;
    // With an empty define table the model's formula alone decides, in both directions.
    const DefineTableView none{names, values};
    QCOMPARE(DpiValueToLockCode(none, model, dpi), code);
    QCOMPARE(DpiLockCodeToValue(none, model, code), back);
}

void ButtonWriterRulesTest::lockCodesFromDefines_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("back");
    // The table also holds an 800 entry for 3950, and it comes first. Getting 0x31 and not 0x99
    // shows that the model is part of the match.
    QTest::newRow("800 from its define") << 800 << 0x31 << 800;
    // This model has defines but none for 900. The code is then 900 / 50 = 18, not the 17 that
    // lockCodes expects from an empty table, and since no define holds 18 the way back gives 0.
    QTest::newRow("900 without define") << 900 << 18 << 0;
    QTest::newRow("1000 define above a byte") << 1000 << 0x1F4 << 1000;
    // 1100 and 1200 both stand for 0x40. Writing is unambiguous, but reading takes the first match
    // in table order, so 1200 comes back as 1100.
    QTest::newRow("1200 shares a value: the first wins") << 1200 << 0x40 << 1100;
}

void ButtonWriterRulesTest::lockCodesFromDefines()
{
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, back);
    const QVector<QString> names = {"SENSOR_3950_DPI_800", "SENSOR_3395_DPI_800", "SENSOR_3395_DPI_1000",
                                    "SENSOR_3395_DPI_1100", "SENSOR_3395_DPI_1200"};
    // Values pair with the names above by position, so an entry added to one list needs its
    // partner in the other.
    const QVector<int> values = {0x99, 0x31, 0x1F4, 0x40, 0x40};
    const DefineTableView table{names, values};
    QCOMPARE(DpiValueToLockCode(table, QStringLiteral("3395"), dpi), code);
    QCOMPARE(DpiLockCodeToValue(table, QStringLiteral("3395"), code), back);
}

void ButtonWriterRulesTest::combinationText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("events"); // Count, then (Action, Kind, Code, DelayMs) per event
    QTest::addColumn<QString>("label");       // the row's text when labelled from the record
    // Names are pressed in order and released in reverse: Ctrl down, A down, A up, Ctrl up.
    // Modifiers are Kind 0 with a bit as code, other keys are Kind 1, and each event has a delay
    // of 10 ms.
    QTest::newRow("Ctrl+A") << "Ctrl+A"
                            << QVector<int>{4, 0, 0, 0x01, 10, 0, 1, 0x04, 10, 1, 1, 0x04, 10, 1, 0, 0x01, 10}
                            << "Ctrl+A";
    // Three names are the most a record can take, since each needs a press and a release: 3 * 2 =
    // 6 events.
    QTest::newRow("Shift+Alt+F") << "Shift+Alt+F"
                                 << QVector<int>{6, 0, 0,    0x02, 10, 0, 0,    0x04, 10, 0, 1,    0x09, 10,
                                                 1, 1, 0x09, 10,   1,  0, 0x04, 10,   1,  0, 0x02, 10}
                                 << "Shift+Alt+F";
    // An empty text still counts as one name. It makes one press and release pair with code 0, the
    // same record an unknown name makes, and its label is empty.
    QTest::newRow("empty") << "" << QVector<int>{2, 0, 1, 0, 10, 1, 1, 0, 10} << "";
    QTest::newRow("F12") << "F12" << QVector<int>{2, 0, 1, 0x45, 10, 1, 1, 0x45, 10} << "F12";
    QTest::newRow("unknown name") << "Foo" << QVector<int>{2, 0, 1, 0, 10, 1, 1, 0, 10} << "";
    QTest::newRow("lower-case ctrl is no modifier") << "ctrl" << QVector<int>{2, 0, 1, 0, 10, 1, 1, 0, 10} << "";
    // The text after the last plus is an empty second name. It gets its own pair with code 0,
    // nested inside Win's, and the label shows it again as a trailing plus.
    QTest::newRow("trailing plus") << "Win+"
                                   << QVector<int>{4, 0, 0, 0x08, 10, 0, 1, 0, 10, 1, 1, 0, 10, 1, 0, 0x08, 10}
                                   << "Win+";
    QTest::newRow("Num+ alone") << "Num+" << QVector<int>{2, 0, 1, 0x57, 10, 1, 1, 0x57, 10} << "Num+";
    // The first plus belongs to the key name "Num+" and the second one separates, so this is two
    // names and four events.
    QTest::newRow("Num++A is Num+ and A")
        << "Num++A" << QVector<int>{4, 0, 1, 0x57, 10, 0, 1, 0x04, 10, 1, 1, 0x04, 10, 1, 1, 0x57, 10} << "Num++A";
    QTest::newRow("Ctrl+Num+") << "Ctrl+Num+"
                               << QVector<int>{4, 0, 0, 0x01, 10, 0, 1, 0x57, 10, 1, 1, 0x57, 10, 1, 0, 0x01, 10}
                               << "Ctrl+Num+";
    QTest::newRow("F1+F2+Num+") << "F1+F2+Num+"
                                << QVector<int>{6, 0, 1,    0x3A, 10, 0, 1,    0x3B, 10, 0, 1,    0x57, 10,
                                                1, 1, 0x57, 10,   1,  1, 0x3B, 10,   1,  1, 0x3A, 10}
                                << "F1+F2+Num+";
}

void ButtonWriterRulesTest::combinationText()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, events);
    QFETCH(QString, label);
    const KeySequenceRecord record = KeyCombination::KeyTextToSequence(text);
    QCOMPARE(Flatten(record), events);
    // CombinationLabel may return no label at all. The "(none)" text keeps that case apart from an
    // empty label, which some rows expect.
    QCOMPARE(RowLabelRules::CombinationLabel(record, &KeyCombination::KeyCodeToName).value_or(QStringLiteral("(none)")),
             label);
    QVERIFY(TailIsZero(record, record.Count));
    QVERIFY(KeyCombination::Fits(text));
}

void ButtonWriterRulesTest::combinationNeverPassesSixEvents()
{
    // Four names would need eight events, two more than the record holds.
    const QString four = QStringLiteral("Ctrl+A+B+C");
    QVERIFY(!KeyCombination::Fits(four));
    QCOMPARE(KeyCombination::NameCount(four), 4);
    // Built anyway, the record keeps to its six events: the fourth name is dropped.
    const KeySequenceRecord record = KeyCombination::KeyTextToSequence(four);
    QCOMPARE(Flatten(record), Flatten(KeyCombination::KeyTextToSequence(QStringLiteral("Ctrl+A+B"))));
    // An event pair outside the record is left alone.
    KeySequenceRecord empty{};
    // The function returns the record it produces, so the result is compared byte by byte with the
    // zeroed one passed in.
    const KeySequenceRecord same = KeyCombination::KeyNameToEvent(QStringLiteral("A"), 0, 4, empty);
    QVERIFY(std::memcmp(&same, &empty, sizeof empty) == 0);
}

void ButtonWriterRulesTest::keyCodeToName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The same code means different things by kind: 0x10 is a modifier bit under Kind 0 but the
    // key M under Kind 1. Left and right modifiers share a name, so 0x04 and 0x40 are both "Alt".
    QTest::newRow("0x10 modifier") << 0x10 << 0 << "Ctrl";
    QTest::newRow("0x10 key") << 0x10 << 1 << "M";
    QTest::newRow("0x20 consumer") << 0x20 << 2 << "";
    QTest::newRow("0x04 modifier") << 0x04 << 0 << "Alt";
    QTest::newRow("0x08 modifier") << 0x08 << 0 << "Win";
    QTest::newRow("0x20 modifier") << 0x20 << 0 << "Shift";
    QTest::newRow("0x40 modifier") << 0x40 << 0 << "Alt";
    QTest::newRow("0x40 key") << 0x40 << 1 << "F7";
    QTest::newRow("0x20 key") << 0x20 << 1 << "3";
    QTest::newRow("0x80 key") << 0x80 << 1 << "Win";
    // 0x01 and 0x02 are read as modifiers even under kinds that are not Kind 0. From 0x04 on the
    // kind matters, because there the letter keys begin.
    QTest::newRow("0x01 any kind") << 0x01 << 4 << "Ctrl";
    QTest::newRow("0x02 any kind") << 0x02 << 1 << "Shift";
    QTest::newRow("keypad enter") << 0x58 << 1 << "Enter";
    QTest::newRow("0x64 has no name") << 0x64 << 1 << "";
    QTest::newRow("zero") << 0 << 1 << "";
    QTest::newRow("left arrow any kind") << 0x50 << 0 << QString(QChar(0x2190));
    QTest::newRow("Num. ") << 0x63 << 1 << "Num.";
    // The code is not cut to its low byte; otherwise 0x104 would be read as 0x04, the key A.
    QTest::newRow("above a byte") << 0x104 << 1 << "";
}

void ButtonWriterRulesTest::keyCodeToName()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(KeyCombination::KeyCodeToName(code, kind), name);
}

void ButtonWriterRulesTest::macroKeyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("RAlt") << "RAlt" << 0 << 0x40;
    QTest::newRow("LCtrl") << "LCtrl" << 0 << 0x01;
    // Mouse buttons are stored under Kind 4 with one bit each: left 1, back 8, forward 16.
    QTest::newRow("left mouse") << "Left button" << 4 << 1;
    QTest::newRow("back mouse") << "Back button" << 4 << 8;
    QTest::newRow("forward mouse") << "Forward button" << 4 << 16;
    // Macros use sided names such as LCtrl, so plain "Ctrl" matches nothing. The event still
    // becomes Kind 1, but its code keeps the 0x77 set beforehand, whereas an empty name clears the
    // code to 0.
    QTest::newRow("Ctrl is no macro name") << "Ctrl" << 1 << 0x77;
    QTest::newRow("key A") << "A" << 1 << 0x04;
    QTest::newRow("empty") << "" << 1 << 0;
    // The test names the middle mouse button "F1" as well. Key names are matched before mouse
    // names, so the key code 0x3A wins.
    QTest::newRow("F1 before a mouse name") << "F1" << 1 << 0x3A;
}

void ButtonWriterRulesTest::macroKeyName()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, code);
    // left, right, middle, forward, back; the middle button is named like a key.
    const MouseButtonNames mouse = {"Left button", "Right button", "F1", "Forward button", "Back button"};
    // Nonzero values are put in beforehand to show which fields the call writes. Kind and Code may
    // change, but Action and DelayMs belong to the recorded step and must survive.
    MacroBlock block{};
    block.Events[2].Code = 0x77;
    block.Events[2].Action = 1;
    block.Events[2].DelayMs = 33;
    KeyCombination::MacroKeyNameToEvent(name, 2, &block, mouse);
    QCOMPARE(int(block.Events[2].Kind), kind);
    QCOMPARE(int(block.Events[2].Code), code);
    QCOMPARE(int(block.Events[2].Action), 1);
    QCOMPARE(int(block.Events[2].DelayMs), 33);
    // An index outside the block changes nothing.
    const MacroBlock before = block;
    KeyCombination::MacroKeyNameToEvent(name, 70, &block, mouse);
    QVERIFY(std::memcmp(&before, &block, sizeof block) == 0);
}

void ButtonWriterRulesTest::captureNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("three") << "A+B+C" << QStringList{"A", "B", "C"};
    // A plus after "Num" is part of the name when another plus or the end of the text follows.
    // Before any other character it separates, so "Num+A" gives "Num" and "A".
    QTest::newRow("Num+ then A") << "Num++A" << QStringList{"Num+", "A"};
    QTest::newRow("A then Num+") << "A+Num+" << QStringList{"A", "Num+"};
    QTest::newRow("Num+ alone") << "Num+" << QStringList{"Num+"};
    QTest::newRow("Ctrl+Num+") << "Ctrl+Num+" << QStringList{"Ctrl", "Num+"};
    QTest::newRow("F1+F2+Num+") << "F1+F2+Num+" << QStringList{"F1", "F2", "Num+"};
    QTest::newRow("Num without plus") << "Num+A" << QStringList{"Num", "A"};
    QTest::newRow("trailing plus") << "Win+" << QStringList{"Win", ""};
    QTest::newRow("four with Num+") << "Num++Alt+A+B" << QStringList{"Num+", "Alt", "A", "B"};
}

// One rule splits a text for the dialog's count, the writer and the row label; the
// dialog's edit box holds no name when it is empty.
void ButtonWriterRulesTest::captureNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(KeyCombination::Names(text), names);
    QCOMPARE(KeyCombination::NameCount(text), names.size());
    QCOMPARE(KeyCombination::Fits(text), names.size() <= KeyCombination::kMaxNames);
    // The two splitters differ on one input only: for an empty text KeyCombination::Names gives
    // one empty name, while CombinationCapture::Names gives an empty list.
    QCOMPARE(CombinationCapture::Names(text), text.isEmpty() ? QStringList() : names);
    // The row label joins the names again.
    QCOMPARE(names.join(QLatin1Char('+')), text);
}

void ButtonWriterRulesTest::capture_data()
{
    // Key-downs as "name@ms"; "_" is a key without a name (a Shift key). The same name
    // is the same key.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    // The times put the limit of the window between 1900 and 2100 ms after the first key: C at
    // 1900 still joins, while E at 2100 in a later row starts over.
    QTest::newRow("three within the window") << "A@0 B@500 C@1900"
                                             << "A+B+C";
    QTest::newRow("a fourth starts anew") << "A@0 B@500 C@1900 D@1950"
                                          << "D";
    QTest::newRow("expiry clears") << "A@0 B@2500"
                                   << "B";
    QTest::newRow("window counts from the first") << "A@0 B@100 D@1500"
                                                  << "A+B+D";
    // E comes only 600 ms after D, yet the text is cleared, because later keys do not extend the
    // window.
    QTest::newRow("window counts from the first, then expires") << "A@0 B@100 D@1500 E@2100"
                                                                << "E";
    QTest::newRow("held key") << "A@0 A@30 A@60"
                              << "A";
    // Once three names stand, the next key-down clears the text, even when it is a repeat of one
    // of them. With fewer than three a repeat is simply ignored, as in "held key" and "same key
    // again".
    QTest::newRow("held third key restarts") << "A@0 B@10 C@20 C@50"
                                             << "C";
    // F1 is contained in F10, as A is in APPs and C in CapsLock. The check for a key already held
    // must compare whole names, or the second key would be lost.
    QTest::newRow("whole names") << "F10@0 F1@10"
                                 << "F10+F1";
    QTest::newRow("APPs then A") << "APPs@0 A@10"
                                 << "APPs+A";
    QTest::newRow("CapsLock then C") << "CapsLock@0 C@10"
                                     << "CapsLock+C";
    QTest::newRow("Num+ then A") << "Num+@0 A@10"
                                 << "Num++A";
    QTest::newRow("nameless adds nothing") << "A@0 _@10"
                                           << "A";
    // A nameless key follows the same rule for a full text: it clears the three names, and having
    // none of its own it leaves the text empty.
    QTest::newRow("nameless after three empties") << "A@0 B@10 C@20 _@30"
                                                  << "";
    QTest::newRow("same key again") << "A@0 B@10 A@20"
                                    << "A+B";
}

void ButtonWriterRulesTest::capture()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    CombinationCapture capture;
    for (const QString& key : keys.split(QLatin1Char(' '))) {
        const QStringList parts = key.split(QLatin1Char('@'));
        const QString name = parts[0] == QLatin1String("_") ? QString() : parts[0];
        // Any number will do as long as a name gets the same one each time within a run, because a
        // repeated code is what marks a held key. Adding 1 keeps it above zero, and nameless keys
        // share one fixed code.
        const int code = name.isEmpty() ? 0xA0 : int(qHash(name) % 100000u) + 1;
        capture.KeyDown(code, name, parts[1].toLongLong());
    }
    QCOMPARE(capture.Text, text);
    // Whatever the order and timing of the keys, the text must stay within what a record can hold.
    QVERIFY(CombinationCapture::Names(capture.Text).size() <= KeyCombination::kMaxNames);
}

// Nothing here needs an event loop or a widget, so the tests run without an application object.
QTEST_APPLESS_MAIN(ButtonWriterRulesTest)
#include "tst_buttons_writerrules.moc"
