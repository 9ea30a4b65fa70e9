// The chooser's function buttons write the checked key row's assignment (and sequence)
// into the simulated mouse, relabel the row and close the chooser; offline nothing is
// written and the notice comes once; the by-index writers of the macro binding.

#include "DialogAnswers.h"
#include "WriterPageSupport.h"

#include "pages/buttons/AssignmentCodes.h"

#include <QButtonGroup>
#include <QScrollArea>
#include <QScrollBar>

#include <cstring>

using namespace buttontest;

namespace {

// In row order, so the position plus one is the row number that RowToKeyIndex takes. StartPause is
// row 4 with key 4, and TopMusic is row 5 with key 3.
const QStringList kRows = {"FireKey",  "RightKey", "BackKey",  "StartPause", "TopMusic", "BackMusic",
                           "Button7",  "Button8",  "Button9",  "Button10",   "Button11", "Button12",
                           "Button13", "Button14", "Button15", "Button16"};

// In the order of AssignmentCodes::kMediaUsages, because mediaWriters_data pairs the two by
// position. A usage added there needs its button at the same place here.
const QStringList kMediaButtons = {"Player",        "StartPause_2",  "BackMusic_2",  "TopMusic_2",   "Mute",
                                   "VolumeUp",      "VolumeDown",    "VolumeDown_4", "VolumeDown_5", "VolumeDown_6",
                                   "VolumeDown_3",  "VolumeDown_8",  "VolumeDown_9", "VolumeDown_7", "VolumeDown_10",
                                   "VolumeDown_12", "VolumeDown_13", "VolumeDown_11"};

// Builds the expected 52 bytes by hand and not with the function that makes the record, so an
// error there cannot cancel itself out. For 0x0183 each event carries 83 01, low byte first.
QByteArray MediaSequence(int usage)
{
    const char lo = char(usage & 0xFF), hi = char(usage >> 8);
    // The length is given because the literal contains zero bytes, and a constructor without it
    // would stop at the first of them.
    QByteArray bytes("\x02\0\0\0", 4);
    bytes += QByteArray("\x00\x02", 2) + lo + hi + QByteArray("\x0a\0\0\0", 4);
    bytes += QByteArray("\x01\x02", 2) + lo + hi + QByteArray("\x0a\0\0\0", 4);
    return bytes + QByteArray(32, '\0');
}

} // namespace

// Each data row gets a new page in init. Most tests choose a row and a function as a user would,
// then compare the simulated mouse's memory, the row's text and the visible pages; the later ones
// call the page's by-index functions directly.
class ButtonWritersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fixedWriters_data();
    void fixedWriters();
    void mediaWriters_data();
    void mediaWriters();
    void mediaReplacesACombination();
    void dpiLockWriters_data();
    void dpiLockWriters();
    void mainListWriterClearsFunctionChecks();
    void noRowWritesNothing();
    void uncheckedWritesNothing();
    void offlineWritesNothing_data();
    void offlineWritesNothing();
    void sameFunctionTwiceSendsTwice();
    void mediaKeyByIndex_data();
    void mediaKeyByIndex();
    void mediaKeyByIndexRefused_data();
    void mediaKeyByIndexRefused();
    void combinationByIndex();
    void combinationByIndexRefused_data();
    void combinationByIndexRefused();
    void byIndexOffline();

private:
    std::unique_ptr<WriterPage> m_page;
    WriterPage& P() { return *m_page; }
};

void ButtonWritersTest::init()
{
    m_page = std::make_unique<WriterPage>();
    QVERIFY(P().Open());
}

void ButtonWritersTest::cleanup()
{
    // Unused dialog answers are cleared before the page goes, so none is left armed while it is
    // being destroyed or for the next test.
    kvtest::ClearAnswers();
    m_page.reset();
}

void ButtonWritersTest::fixedWriters_data()
{
    // "function" is the chooser button to click, "row" the key row checked before it. "key" is the
    // assignment expected to change, which differs from the row's position for StartPause and
    // TopMusic.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value1");
    QTest::newRow("left") << "LeftKey_3"
                          << "RightKey" << 1 << 1 << 1;
    QTest::newRow("right") << "RightKey_3"
                           << "FireKey" << 0 << 1 << 2;
    QTest::newRow("middle") << "MidKey"
                            << "BackKey" << 2 << 1 << 4;
    QTest::newRow("back, row 4 is key 4") << "BackKey_2"
                                          << "StartPause" << 4 << 1 << 8;
    QTest::newRow("forward, row 5 is key 3") << "ForWardKey"
                                             << "TopMusic" << 3 << 1 << 16;
    QTest::newRow("report rate") << "DPI_2"
                                 << "BackMusic" << 5 << 7 << 0;
    QTest::newRow("profile") << "DPI_3"
                             << "Button16" << 15 << 9 << 0;
    QTest::newRow("none") << "DPI_5"
                          << "FireKey" << 0 << 0 << 0;
    QTest::newRow("dpi cycle") << "VolumeUp_8"
                               << "RightKey" << 1 << 2 << 1;
    QTest::newRow("dpi up") << "VolumeUp_9"
                            << "RightKey" << 1 << 2 << 2;
    QTest::newRow("dpi down") << "VolumeUp_10"
                              << "Button7" << 6 << 2 << 3;
    QTest::newRow("wheel left") << "VolumeUp_2"
                                << "BackKey" << 2 << 3 << 1;
    QTest::newRow("wheel right") << "VolumeDown_2"
                                 << "BackKey" << 2 << 3 << 2;
    QTest::newRow("wheel up") << "VolumeUp_14"
                              << "BackMusic" << 5 << 11 << 1;
    QTest::newRow("wheel down") << "VolumeDown_14"
                                << "BackMusic" << 5 << 11 << 2;
    QTest::newRow("all lights") << "VolumeUp_4"
                                << "Button10" << 9 << 8 << 0;
    QTest::newRow("dpi light") << "VolumeUp_5"
                               << "Button10" << 9 << 8 << 1;
    // The light codes are not consecutive: 0 and 1 are followed by 3 and 4, so they cannot be
    // worked out from the button's place in the list.
    QTest::newRow("light strip is 3") << "VolumeUp_6"
                                      << "Button10" << 9 << 8 << 3;
    QTest::newRow("light effect is 4") << "VolumeUp_7"
                                       << "Button10" << 9 << 8 << 4;
}

void ButtonWritersTest::fixedWriters()
{
    QFETCH(QString, function);
    QFETCH(QString, row);
    QFETCH(int, key);
    QFETCH(int, type);
    QFETCH(int, value1);
    const FlashDataMap before = P().fixture.MouseRecord();
    P().Choose(row, function);

    const FlashDataMap after = P().fixture.MouseRecord();
    QCOMPARE(int(after.KeyAssignments[key].Type), type);
    QCOMPARE(int(after.KeyAssignments[key].Value1), value1);
    QCOMPARE(int(after.KeyAssignments[key].Value2), 0);
    // An assignment is three bytes, Type, Value1 and Value2. Comparing the other 15 keys catches a
    // write that lands on the wrong index, such as row 4 and row 5 being exchanged.
    for (int other = 0; other < 16; ++other) {
        if (other != key)
            QVERIFY(std::memcmp(&after.KeyAssignments[other], &before.KeyAssignments[other], 3) == 0);
    }
    // These functions are complete in the three bytes, so no key sequence may be touched.
    QVERIFY(std::memcmp(&after.KeySequences, &before.KeySequences, sizeof before.KeySequences) == 0);
    QCOMPARE(P().Button(row)->text(), P().Button(function)->text());
    // A finished write takes the chooser back to its first page and its inner list to page_9.
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(Find<QScrollArea>(P().page.get(), "scrollArea_11")->verticalScrollBar()->styleSheet(),
             QStringLiteral("QScrollBar {width:10px;}"));
    QVERIFY(P().Button(row)->isChecked());
    QCOMPARE(P().fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
}

void ButtonWritersTest::mediaWriters_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("usage");
    // Functions are spread over the rows and start again at the first after 16. The fourth one,
    // TopMusic_2, is tried on row 4, which is key 4, and the fifth, Mute, on row 5, which is key
    // 3.
    for (size_t i = 0; i < AssignmentCodes::kMediaUsages.size(); ++i) {
        const QString row = kRows[int(i % 16)];
        QTest::addRow("%s on %s", qPrintable(kMediaButtons[int(i)]), qPrintable(row))
            << kMediaButtons[int(i)] << row << AssignmentCodes::RowToKeyIndex(int(i % 16) + 1)
            << int(AssignmentCodes::kMediaUsages[i]);
    }
}

void ButtonWritersTest::mediaWriters()
{
    QFETCH(QString, function);
    QFETCH(QString, row);
    QFETCH(int, key);
    QFETCH(int, usage);
    P().Choose(row, function);
    const KeyAssignment stored = P().Stored(key);
    // Type 5 only says that the key plays its sequence. Both values stay 0, and the usage is found
    // in the sequence stored under the same key index.
    QCOMPARE(int(stored.Type), 5);
    QCOMPARE(int(stored.Value1), 0);
    QCOMPARE(int(stored.Value2), 0);
    QCOMPARE(P().StoredSequence(key), MediaSequence(usage));
    QCOMPARE(P().Button(row)->text(), P().Button(function)->text());
    QVERIFY(P().Button(function)->isChecked()); // a sub-list writer leaves its button checked
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonWritersTest::mediaReplacesACombination()
{
    // The three-name combination fills all six events. The two-event record written next has to
    // clear the other four, which the 32 zero bytes at the end of MediaSequence check.
    P().page->AssignKeyCombination(2, QStringLiteral("Shift+Alt+F"));
    QCOMPARE(P().StoredSequence(2).at(0), char(6));
    P().Choose("BackKey", "VolumeUp");
    QCOMPARE(P().StoredSequence(2), MediaSequence(0x00E2));
}

void ButtonWritersTest::dpiLockWriters_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("dpi");
    // Listed in the order of kDpiLockValues, not by the number in the object name. The test first
    // compares each button's text with its DPI value, so a wrong pairing fails before anything is
    // written.
    const QStringList buttons = {"VolumeUp_11", "VolumeUp_12", "VolumeUp_13", "VolumeUp_16",
                                 "VolumeUp_15", "VolumeUp_19", "VolumeUp_20", "VolumeUp_22",
                                 "VolumeUp_18", "VolumeUp_24", "VolumeUp_23", "VolumeUp_21"};
    for (int i = 0; i < buttons.size(); ++i)
        QTest::newRow(qPrintable(buttons[i])) << buttons[i] << AssignmentCodes::kDpiLockValues[size_t(i)];
}

void ButtonWritersTest::dpiLockWriters()
{
    QFETCH(QString, function);
    QFETCH(int, dpi);
    QCOMPARE(P().Button(function)->text(), QString::number(dpi));
    P().Choose("TopMusic", function);
    // The shipped model's sensor has no DPI defines: its formula is dpi / 50 - 1.
    const KeyAssignment stored = P().Stored(3);
    QCOMPARE(int(stored.Type), 10);
    // The code and not the DPI value is stored: 400 DPI, for example, would be 400 / 50 - 1 = 7.
    QCOMPARE(int(stored.Value1), dpi / 50 - 1);
    QCOMPARE(int(stored.Value2), 0);
    // The row shows the DPI_4 button's text, a hyphen and the number, because the number alone
    // would not tell what the key does.
    QCOMPARE(P().Button("TopMusic")->text(), P().Button("DPI_4")->text() + "-" + QString::number(dpi));
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
}

void ButtonWritersTest::mainListWriterClearsFunctionChecks()
{
    // A function from a sub-list stays checked after its write. It is chosen here so that the
    // following choice from the main list has a check to clear.
    P().Choose("RightKey", "VolumeUp_12");
    QVERIFY(P().Button("VolumeUp_12")->isChecked());
    P().Choose("RightKey", "MidKey");
    for (const QString& name : kMediaButtons + QStringList{"VolumeUp_12", "VolumeUp_8", "VolumeUp_4"})
        QVERIFY2(!P().Button(name)->isChecked(), qPrintable(name));
    QVERIFY(P().Button("MidKey")->isChecked());
    QCOMPARE(int(P().Stored(1).Value1), 4);
}

void ButtonWritersTest::noRowWritesNothing()
{
    const QByteArray before = P().fixture.MouseFlash();
    const QString label = P().Button("FireKey")->text();
    // An empty row name leaves all key rows unchecked. One call tries a multimedia function and
    // the other a fixed one, and both must close the chooser although there is no key to write to.
    P().Choose(QString(), "Player");
    P().Choose(QString(), "DPI_2");
    QCOMPARE(P().fixture.MouseFlash(), before);
    QCOMPARE(P().Button("FireKey")->text(), label);
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonWritersTest::uncheckedWritesNothing()
{
    // With no function given, this only checks the row. A target therefore exists, and the cleared
    // flag is the one reason why nothing is written.
    P().Choose("RightKey");
    auto* stack = Find<QStackedWidget>(P().page.get(), "stackedWidget_2");
    // Moved away from page_9 so that a slot which goes back there can be told from one that does
    // nothing.
    stack->setCurrentWidget(Find<QWidget>(P().page.get(), "page_3"));
    const QByteArray before = P().fixture.MouseFlash();
    // A direct call with the flag clear: nothing, except that the left-button writer shows page_9.
    QMetaObject::invokeMethod(P().page.get(), "on_Player_clicked", Q_ARG(bool, false));
    QMetaObject::invokeMethod(P().page.get(), "on_VolumeUp_11_clicked", Q_ARG(bool, false));
    QMetaObject::invokeMethod(P().page.get(), "on_DPI_5_clicked", Q_ARG(bool, false));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_3"));
    QMetaObject::invokeMethod(P().page.get(), "on_LeftKey_3_clicked", Q_ARG(bool, false));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(P().fixture.MouseFlash(), before);
}

void ButtonWritersTest::offlineWritesNothing_data()
{
    QTest::addColumn<QString>("function");
    // One function for each way of writing: straight from the main list, from a sub-list, with a
    // key sequence, and with a DPI code.
    QTest::newRow("fixed") << "ForWardKey";
    QTest::newRow("sub-list fixed") << "VolumeDown_14";
    QTest::newRow("multimedia") << "VolumeDown_11";
    QTest::newRow("dpi lock") << "VolumeUp_21";
}

void ButtonWritersTest::offlineWritesNothing()
{
    QFETCH(QString, function);
    const QString label = P().Button("BackKey")->text();
    P().fixture.SetMouseOnline(false);
    const QByteArray before = P().fixture.MouseFlash();
    // Going offline may itself leave entries in the signal log. Clearing it here makes the count
    // below belong to this one choice.
    P().fixture.hub.clear();
    P().Choose("BackKey", function);
    QCOMPARE(P().fixture.MouseFlash(), before);
    QCOMPARE(P().Button("BackKey")->text(), label);
    // One notice per choice, also for the multimedia function, which has both an assignment and a
    // sequence to write.
    QCOMPARE(P().fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 1);
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonWritersTest::sameFunctionTwiceSendsTwice()
{
    P().Choose("RightKey", "VolumeUp_9");
    // The log is cleared after the first choice, so the one call counted is the second. An
    // assignment equal to the stored one is still sent.
    P().fixture.ClearCallLog();
    P().Choose("RightKey", "VolumeUp_9");
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 1);
}

void ButtonWritersTest::mediaKeyByIndex_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("usage");
    // The selector is the usage's low byte, so 0x83 stands for 0x0183 and 0x2A for 0x022A. Keys 3
    // and 4 are both included because their rows are crossed.
    QTest::newRow("key 3 Player") << 3 << 0x83 << "TopMusic"
                                  << "Player" << 0x0183;
    QTest::newRow("key 4 Mute") << 4 << 0xE2 << "StartPause"
                                << "VolumeUp" << 0x00E2;
    QTest::newRow("key 9 volume down") << 9 << 0xEA << "Button10"
                                       << "VolumeDown_4" << 0x00EA;
    QTest::newRow("key 12 bookmarks") << 12 << 0x2A << "Button13"
                                      << "VolumeDown_11" << 0x022A;
    QTest::newRow("key 0 search") << 0 << 0x21 << "FireKey"
                                  << "VolumeDown_9" << 0x0221;
}

void ButtonWritersTest::mediaKeyByIndex()
{
    QFETCH(int, key);
    QFETCH(int, selector);
    QFETCH(QString, row);
    QFETCH(QString, function);
    QFETCH(int, usage);
    // Watches the other one of the two crossed rows. If the key index were taken for a row
    // position, key 3 would relabel StartPause, and this text would change.
    const QString other = P().Button(row == "TopMusic" ? "StartPause" : "TopMusic")->text();
    // Leaves Button16 and one function checked, and the inner list is then moved to page_3. The
    // by-index call works on another key and must disturb none of this.
    P().Choose("Button16", "VolumeUp_8");
    P().Choose("Button16");
    auto* stack = Find<QStackedWidget>(P().page.get(), "stackedWidget_2");
    stack->setCurrentWidget(Find<QWidget>(P().page.get(), "page_3"));
    P().page->AssignMediaKey(key, selector);
    QCOMPARE(int(P().Stored(key).Type), 5);
    QCOMPARE(P().StoredSequence(key), MediaSequence(usage));
    QCOMPARE(P().Button(row)->text(), P().Button(function)->text());
    QCOMPARE(P().Button(row == "TopMusic" ? "StartPause" : "TopMusic")->text(), other);
    // The chooser is left as it was.
    QVERIFY(P().Button("Button16")->isChecked());
    QVERIFY(P().Button("VolumeUp_8")->isChecked());
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_3"));
}

void ButtonWritersTest::mediaKeyByIndexRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selector");
    // The first two rows have a valid key and a selector without an entry; the last two have a
    // valid selector and a key outside 0 to 15. Each row therefore has a single reason to be
    // refused.
    QTest::newRow("whole usage") << 3 << 0x183;
    QTest::newRow("no number") << 3 << 0;
    QTest::newRow("key 16") << 16 << 0x83;
    QTest::newRow("key -1") << -1 << 0x83;
}

void ButtonWritersTest::mediaKeyByIndexRefused()
{
    QFETCH(int, key);
    QFETCH(int, selector);
    const QByteArray before = P().fixture.MouseFlash();
    P().fixture.ClearCallLog();
    P().page->AssignMediaKey(key, selector);
    QCOMPARE(P().fixture.MouseFlash(), before);
    // Unchanged memory alone is not enough, since writing the same bytes again would look the
    // same. The call log shows that nothing was sent.
    QVERIFY(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
}

void ButtonWritersTest::combinationByIndex()
{
    // Chosen first so that a function is checked and the chooser is closed. The combination call
    // must clear that check and bring up page_2.
    P().Choose("RightKey", "VolumeUp_13");
    P().page->AssignKeyCombination(3, QStringLiteral("Ctrl+A"));
    QCOMPARE(int(P().Stored(3).Type), 5);
    // Count 4, then Ctrl down, A down, A up and Ctrl up, each as Action, Kind, a two-byte code and
    // a four-byte delay. With the 16 zero bytes of the two unused events this is 4 + 32 + 16 = 52
    // bytes.
    QCOMPARE(P().StoredSequence(3), QByteArray::fromHex("04000000"
                                                        "000001000a000000"
                                                        "000104000a000000"
                                                        "010104000a000000"
                                                        "010001000a000000")
                                        + QByteArray(16, '\0'));
    QCOMPARE(P().Button("TopMusic")->text(), QStringLiteral("Ctrl+A"));
    QVERIFY(!P().Button("VolumeUp_13")->isChecked());
    QVERIFY(P().Button("RightKey")->isChecked()); // rows keep their checks
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
    // The row shows the text as passed, whatever record it makes.
    P().page->AssignKeyCombination(5, QStringLiteral("Foo+"));
    QCOMPARE(P().Button("BackMusic")->text(), QStringLiteral("Foo+"));
}

void ButtonWritersTest::combinationByIndexRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice"); // the small dialog shown, none when empty
    // A key outside the range is refused silently, while a text with too many names opens a
    // dialog. In the last row "Num+" counts as one name, which still makes four with Alt, A and B.
    QTest::newRow("key 16") << 16 << "Ctrl+A"
                            << "";
    QTest::newRow("key -1") << -1 << "Ctrl+A"
                            << "";
    QTest::newRow("a fourth name") << 2 << "Ctrl+Alt+A+B"
                                   << "GroupMaxThree";
    QTest::newRow("a fourth name after Num+") << 2 << "Num++Alt+A+B"
                                              << "GroupMaxThree";
}

void ButtonWritersTest::combinationByIndexRefused()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    P().Choose("RightKey", "VolumeUp_13");
    const QByteArray before = P().fixture.MouseFlash();
    const QString label = P().Button("BackKey")->text();
    QString shown;
    // An answer is armed only where a dialog is expected. That none is pending afterwards shows
    // that the dialog did open, and its name ends up in "shown".
    if (!notice.isEmpty())
        kvtest::AnswerNext(QStringLiteral("NewHong"), &shown);
    P().page->AssignKeyCombination(key, text);
    QCOMPARE(kvtest::PendingAnswers(), 0);
    QCOMPARE(shown, notice);
    QCOMPARE(P().fixture.MouseFlash(), before);
    // BackKey is key 2, the target of the two rows with four names.
    QCOMPARE(P().Button("BackKey")->text(), label);
    // Even a refused call clears the function checks and switches to page_2. Only the mouse and
    // the row's text stay as they were.
    QVERIFY(!P().Button("VolumeUp_13")->isChecked());
    QCOMPARE(P().Current("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(P().Current("stackedWidget_2"), QStringLiteral("page_9"));
}

void ButtonWritersTest::byIndexOffline()
{
    P().fixture.SetMouseOnline(false);
    const QByteArray before = P().fixture.MouseFlash();
    const QString label = P().Button("TopMusic")->text();
    P().fixture.hub.clear();
    P().page->AssignMediaKey(3, 0x83);
    P().page->AssignKeyCombination(3, QStringLiteral("Ctrl+A"));
    QCOMPARE(P().fixture.MouseFlash(), before);
    QCOMPARE(P().Button("TopMusic")->text(), label);
    // Each of the two calls gives its own notice; the second is not suppressed because the first
    // has already reported the mouse as offline.
    QCOMPARE(P().fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 2);
}

QTEST_MAIN(ButtonWritersTest)
#include "tst_buttons_writers.moc"
