// The key rows' rules: which chooser text labels a stored function, how a key combination
// is named, and what the chooser shows for a stored function.

#include "pages/buttons/RowChooserRules.h"
#include "pages/buttons/RowLabelRules.h"

#include <QtTest>

using RowLabelRules::LabelKind;

// Feeds stored functions and a key sequence record, as plain numbers, to RowLabelRules and
// RowChooserRules and compares the results with expected names, kinds and places. Qt Test runs
// labels() and chooser() once for each row that their _data methods add. combination() has no
// table: it changes one record step by step, so its checks depend on their order.
class RowRulesTest : public QObject {
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void combination();
    void chooser_data();
    void chooser();
};

void RowRulesTest::labels_data()
{
    // QFETCH in labels() finds these columns by name and type, so a changed column must be changed
    // there too.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value1");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    const int text = int(LabelKind::ButtonText), same = int(LabelKind::Unchanged);
    // With 77 instead of 0, a rule that knew type 0 only together with value 0 would fail here.
    QTest::newRow("none") << 0 << 77 << text << "DPI_5";
    QTest::newRow("left") << 1 << 1 << text << "LeftKey_3";
    QTest::newRow("forward") << 1 << 16 << text << "ForWardKey";
    // A known type with a value that has no text of its own gives Unchanged and no button, just as
    // the unknown type 12 does in the last row.
    QTest::newRow("mouse 3") << 1 << 3 << same << "";
    QTest::newRow("dpi down") << 2 << 3 << text << "VolumeUp_10";
    QTest::newRow("wheel right") << 3 << 2 << text << "VolumeDown_2";
    QTest::newRow("fire key, any values") << 4 << 200 << text << "DPI_6";
    QTest::newRow("sequence") << 5 << 0 << int(LabelKind::KeySequence) << "";
    QTest::newRow("macro") << 6 << 9 << int(LabelKind::Macro) << "";
    QTest::newRow("report rate") << 7 << 5 << text << "DPI_2";
    QTest::newRow("light bar") << 8 << 3 << text << "VolumeUp_6";
    QTest::newRow("light 2") << 8 << 2 << same << "";
    QTest::newRow("profile") << 9 << 1 << text << "DPI_3";
    QTest::newRow("dpi lock") << 10 << 7 << int(LabelKind::DpiLock) << "";
    QTest::newRow("wheel 0") << 11 << 0 << same << "";
    QTest::newRow("wheel down") << 11 << 2 << text << "VolumeDown_14";
    QTest::newRow("type 12") << 12 << 1 << same << "";
}

void RowRulesTest::labels()
{
    QFETCH(int, type);
    QFETCH(int, value1);
    QFETCH(int, kind);
    QFETCH(QString, button);
    const RowLabelRules::Label label = RowLabelRules::LabelFor(type, value1);
    QCOMPARE(int(label.kind), kind);
    // A null QString equals an empty one here, so the rows with "" accept either.
    QCOMPARE(QString::fromLatin1(label.button), button);
}

void RowRulesTest::combination()
{
    // Stands in for the key names: kind 0 gives Ctrl for code 1 and Shift for any other code,
    // while other kinds know only code 4. An unknown key yields an empty name.
    const auto name = [](int code, int kind) {
        return kind == 0 ? (code == 1 ? QStringLiteral("Ctrl") : QStringLiteral("Shift"))
                         : (code == 4 ? QStringLiteral("A") : QString());
    };
    KeySequenceRecord record{};
    record.Events[0] = {0, 0, 1, 10};
    record.Events[1] = {0, 0, 2, 10};
    record.Events[2] = {0, 1, 0x104, 10}; // only the low byte names the key
    // Two counts go to each key named: 6 / 2 = 3, so the first three events make the label.
    record.Count = 6;
    QCOMPARE(RowLabelRules::CombinationLabel(record, name), QStringLiteral("Ctrl+Shift+A"));
    // The code 0x99 has no name, yet its place between the separators stays: "Ctrl" + "+" + "" +
    // "+" + "A".
    record.Events[1] = {0, 1, 0x99, 10};
    QCOMPARE(RowLabelRules::CombinationLabel(record, name), QStringLiteral("Ctrl++A"));
    // Events 1 and 2 are still filled in, so this shows that Count, not the content, ends the
    // label.
    record.Count = 2;
    QCOMPARE(RowLabelRules::CombinationLabel(record, name), QStringLiteral("Ctrl"));
    record.Count = 1;
    QCOMPARE(RowLabelRules::CombinationLabel(record, name), QString());
    // 14 / 2 = 7 keys would run past the array. The result must then be no label at all, unlike
    // the empty label that a count of 1 gives.
    record.Count = 14; // beyond the record's six events
    QVERIFY(!RowLabelRules::CombinationLabel(record, name));
}

void RowRulesTest::chooser_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value1");
    QTest::addColumn<int>("mediaEntry");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("shown"); // page, main button, second-level button
    QTest::addColumn<QList<int>>("places"); // main, list; -1 when the DPI-lock list is placed
    QTest::addColumn<bool>("macro");
    QTest::newRow("none") << 0 << 0 << -1 << 0 << QStringList{"page_9", "DPI_5", ""} << QList<int>{9, -1} << false;
    QTest::newRow("middle") << 1 << 4 << -1 << 0 << QStringList{"page_9", "MidKey", ""} << QList<int>{2, -1} << false;
    QTest::newRow("mouse 3") << 1 << 3 << -1 << 0 << QStringList{"page_9", "", ""} << QList<int>{0, -1} << false;
    QTest::newRow("dpi up") << 2 << 2 << -1 << 0 << QStringList{"page_7", "DPI_7", "VolumeUp_9"} << QList<int>{13, -1}
                            << false;
    // A mediaEntry of 0 or more is the place expected in the list, here 13; the other rows pass -1
    // for no entry.
    QTest::newRow("media 0x0225") << 5 << 0 << 13 << 0 << QStringList{"page_3", "DPI_12", "VolumeDown_7"}
                                  << QList<int>{16, 13} << false;
    // The same type without a media entry goes to page_9, but still expects the list, at place 0.
    QTest::newRow("combination") << 5 << 0 << -1 << 0 << QStringList{"page_9", "DPI_8", ""} << QList<int>{8, 0}
                                 << false;
    QTest::newRow("macro") << 6 << 3 << -1 << 0 << QStringList{"page_5", "DPI_10", ""} << QList<int>{15, -1} << true;
    QTest::newRow("light 2") << 8 << 2 << -1 << 0 << QStringList{"page_6", "DPI_9", ""} << QList<int>{12, -1} << false;
    QTest::newRow("light effect") << 8 << 4 << -1 << 0 << QStringList{"page_6", "DPI_9", "VolumeUp_7"}
                                  << QList<int>{12, -1} << false;
    QTest::newRow("profile") << 9 << 0 << -1 << 0 << QStringList{"page_9", "DPI_3", ""} << QList<int>{6, -1} << false;
    // The dpi of 1000 comes with a second-level button, so chooser() expects list place 9 despite
    // the -1. The next row, with dpi 0, has no such button and expects 0.
    QTest::newRow("lock 1000") << 10 << 19 << -1 << 1000 << QStringList{"page_8", "DPI_4", "VolumeUp_24"}
                               << QList<int>{15, -1} << false;
    QTest::newRow("lock 0") << 10 << 99 << -1 << 0 << QStringList{"page_8", "DPI_4", ""} << QList<int>{15, -1} << false;
    QTest::newRow("wheel up") << 11 << 1 << -1 << 0 << QStringList{"page_10", "DPI_13", "VolumeUp_14"}
                              << QList<int>{10, -1} << false;
}

void RowRulesTest::chooser()
{
    QFETCH(int, type);
    QFETCH(int, value1);
    QFETCH(int, mediaEntry);
    QFETCH(int, dpi);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, places);
    QFETCH(bool, macro);
    const RowChooserRules::ChooserView view = RowChooserRules::ChooserFor(type, value1, mediaEntry, dpi);
    QVERIFY(view.known);
    QCOMPARE(QStringList({QString::fromLatin1(view.subPage), QString::fromLatin1(view.mainButton),
                          QString::fromLatin1(view.subButton)}),
             shown);
    QCOMPARE(view.mainPlace, places[0]);
    // Place 0 counts as a list place, so the combination row expects media to be true as well.
    QCOMPARE(view.media, places[1] >= 0);
    // A -1 becomes 0 here. Reading subButton from the result is sound because the comparison of
    // the shown names has already ended the test if it was wrong.
    QCOMPARE(view.listPlace, type == 10 && view.subButton ? 9 : std::max(places[1], 0));
    QCOMPARE(view.macro, macro);

    // 12 and -1 lie just outside the types 0 to 11. 262 is 256 + 6, so a type cut down to one byte
    // would pass for a macro.
    for (int unknown : {12, -1, 262})
        QVERIFY(!RowChooserRules::ChooserFor(unknown, 1, -1, 0).known);
}

// Runs on a QCoreApplication, so the test needs no display; a case that creates a widget would
// need QTEST_MAIN.
QTEST_GUILESS_MAIN(RowRulesTest)
#include "tst_buttons_rowrules.moc"
