/*
 * Tests how key presses, mouse clicks and delays get into a macro's event list, by recording and
 * by hand edits, and tests the two small dialogs that ask for a key or a delay. A macro file is
 * written into a temporary home, the page is built on first use, scripted input is sent to its
 * window, and the list is read back as text to compare. Time comes from a counter owned by the
 * test class, so recorded delays are exact. The page and the tests share the global recording flag
 * and the keyboard hooks, which cleanup resets. Answers to dialogs are queued before the action
 * that opens them.
 */
#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "MacroTestFiles.h"
#include "TestEnvironment.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/EventClock.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/addKey.h"
#include "platform/KeyboardHook.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QtTest>

using namespace macrotest;

namespace {

// A list shown as text: "+A" press, "-A" release, "50ms" delay.
QStringList ListText(const QListWidget* list)
{
    // Kind is read from two places: text containing "ms" is a delay, otherwise item type 1 is a
    // release and another type a press. A key whose name contained "ms" would be taken for a
    // delay, so the test keys avoid such names.
    QStringList items;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        const QString text = item->text();
        items << (text.contains("ms") ? text : (item->type() == 1 ? "-" : "+") + text);
    }
    return items;
}

// A name missing from the table gives Key_unknown rather than an error, so a new key used in a
// script has to be added here first.
int KeyOf(const QString& name)
{
    static const QHash<QString, int> keys = {
        {"A", Qt::Key_A},        {"B", Qt::Key_B},     {"F13", Qt::Key_F13},      {"Shift", Qt::Key_Shift},
        {"Esc", Qt::Key_Escape}, {"F12", Qt::Key_F12}, {"Enter", Qt::Key_Return}, {"VolUp", Qt::Key_VolumeUp}};
    return keys.value(name, Qt::Key_unknown);
}

// Types a script into a window: "A+" press, "A-" release, "A!" a held key's
// repeated press, "A*" an X11 auto-repeat pair, a number advances the clock.
void Type(QWindow* window, const QString& script, qint64* clock)
{
    // Each step is tried as a number first, and only then split into a name and its last
    // character: "30" moves the clock from 1000 to 1030, "F13+" becomes key F13 and action '+'.
    // Numbers only move the clock; nothing waits in real time.
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const int ms = step.toInt(&number);
        if (number) {
            *clock += ms;
            continue;
        }
        const int key = KeyOf(step.chopped(1));
        switch (step.back().toLatin1()) {
        case '+': QTest::keyPress(window, Qt::Key(key)); break;
        case '-': QTest::keyRelease(window, Qt::Key(key)); break;
        // Sends the same event as '+', with no auto-repeat flag, so the recorder can tell a held
        // key only from what it saw before.
        case '!': QTest::keyPress(window, Qt::Key(key)); break;
        case '*':
            // X11 reports a held key as a release followed by a press, both flagged as
            // auto-repeat. The order matters, as does the last argument, which sets that flag.
            QTest::simulateEvent(window, false, key, {}, QString(), true);
            QTest::simulateEvent(window, true, key, {}, QString(), true);
            break;
        // QFAIL marks the test as failed but returns only from this helper; the calling test goes
        // on with its next statement.
        default: QFAIL(qPrintable("bad step " + step));
        }
    }
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each row of a _data
// table, so no row sees the page, folder or clock of the row before.
class TestMacroRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void records_data();
    void records();
    void keyLimit();
    void startNeedsMacro();
    void recordingLocksThePage();
    void leavingThePageEndsRecording();
    void mouseClicksWhileRecording();
    void mouseClicksFillTheList_data();
    void mouseClicksFillTheList();

    void edits_data();
    void edits();
    void chooserAsksForKeyAndDelay();
    void amendKeepsKind();
    void editsRefusedWhileRecording();
    void fixedDelayStopsAt65535();

    void delayDialog_data();
    void delayDialog();
    void keyDialogNamesLastKey_data();
    void keyDialogNamesLastKey();
    void keyDialogRemovesHook_data();
    void keyDialogRemovesHook();

private:
    // Builds the page on first call. Since Child, Events, PageWindow and Click go through it,
    // whatever the page should find on start must be in place before the first of them is used.
    Macro& Page();
    template <typename T>
    T* Child(const char* name)
    {
        return Page().findChild<T*>(QString::fromLatin1(name));
    }
    QListWidget* Events() { return Child<QListWidget>("listWidgetKey"); }
    QWindow* PageWindow() { return Page().window()->windowHandle(); }
    // Uses click(), which sends no mouse event, so pressing Start or Stop this way cannot itself
    // be recorded as a mouse click.
    void Click(const char* button) { Child<QAbstractButton>(button)->click(); }
    void SelectMacro();
    void FillList(const QStringList& items, int current);

    // Declared before page_, so that the page is destroyed first and never outlives its
    // environment; cleanup resets the two in the same order.
    std::unique_ptr<kvtest::TestEnvironment> env_;
    std::unique_ptr<Macro> page_;
    qint64 clock_ = 0;
    // The argument of each SigStartRecord in order of arrival: 0 when a recording starts, 1 when
    // it ends, so one complete recording leaves {0, 1}.
    QList<int> recordSignals_;
    QMetaObject::Connection connection_;
};

void TestMacroRecord::init()
{
    env_ = std::make_unique<kvtest::TestEnvironment>(kvtest::TestEnvironment::ForHome());
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    kvtest::ClearAnswers();
    clock_ = 1000;
    // Installed before the page exists, so recording reads clock_ from its first event. The lambda
    // reads the member at each call, which is how Type moves time just by adding to it.
    EventClock::SetSourceForTesting([this] { return clock_; });
    recordSignals_.clear();
    connection_ = connect(PostMsg::Instance(), &PostMsg::SigStartRecord, this,
                          [this](int index) { recordSignals_ << index; });
}

void TestMacroRecord::cleanup()
{
    // Cut off first, so that a signal sent while the page is being destroyed is not added to the
    // list.
    disconnect(connection_);
    page_.reset();
    EventClock::SetSourceForTesting({});
    // A failed check returns from its test at once, perhaps in the middle of a recording. Hooks
    // and flag are therefore reset here and not left to the tests, or one failure would spread to
    // the next.
    platform::ResetKeyboardHooksForTesting();
    g_macroRecording = false;
    // An answer still queued means that a dialog the test expected never opened, so that counts as
    // a failure too.
    QCOMPARE(kvtest::PendingAnswers(), 0);
    kvtest::ClearAnswers();
    env_.reset();
}

Macro& TestMacroRecord::Page()
{
    if (!page_) {
        page_ = std::make_unique<Macro>(nullptr);
        // The page has to be shown before use: PageWindow needs a native window handle, and typed
        // keys need an active window.
        kvtest::ShowActive(page_.get());
    }
    return *page_;
}

void TestMacroRecord::SelectMacro()
{
    // Written before Child builds the page, so the page finds exactly one macro. The tests call
    // this ahead of any other use of the page. The file holds only its first line and no events,
    // so the event list starts empty.
    WriteFile(MacroStore::Folder() + "/m.ini", "1\n");
    QListWidget* list = Child<QListWidget>("listWidgetHong");
    QCOMPARE(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->currentRow(), 0);
}

// Puts `items` ("+A", "-A", "50ms") into the shown macro's list, `current` current.
void TestMacroRecord::FillList(const QStringList& items, int current)
{
    SelectMacro();
    for (const QString& item : items) {
        // The Add calls append just what they are given, unlike the Insert calls, which put in
        // delays of their own. So a list such as "+A", "-A" with no delay between can be set up.
        if (item.endsWith("ms"))
            Page().AddDelayItem(item.chopped(2).toDouble());
        else
            Page().AddKeyEventItem(item.mid(1), item.startsWith('+'));
    }
    // A row of -1 leaves no row current, a case the edits treat separately.
    Events()->setCurrentRow(current);
    QCOMPARE(ListText(Events()), items);
}

void TestMacroRecord::records_data()
{
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("measured delays") << true << "A+ 30 A- 120 B+ 5 B-"
                                     << QStringList{"+A", "30ms", "-A", "120ms", "+B", "5ms", "-B"};
    // The clock moves 30, yet the list must show 50ms, the value records() puts into DelayTime.
    QTest::newRow("fixed delay") << false << "A+ 30 A-" << QStringList{"+A", "50ms", "-A"};
    // The repeats leave no rows and do not restart the measurement: 10 + 10 + 10 gives one delay
    // of 30ms.
    QTest::newRow("held key, X11 repeat") << true << "A+ 10 A* 10 A* 10 A-" << QStringList{"+A", "30ms", "-A"};
    QTest::newRow("held key, repeated press") << true << "A+ 10 A! 10 A-" << QStringList{"+A", "20ms", "-A"};
    // B! is recorded here although B is already held, because -A came in between. In the row
    // above, the repeated press directly follows its own press and is dropped.
    QTest::newRow("overlap") << true << "A+ 10 B+ 10 A- 10 B! 10 B-"
                             << QStringList{"+A", "10ms", "+B", "10ms", "-A", "10ms", "+B", "10ms", "-B"};
    // The delay up to the skipped key stays and the time after it is lost: 10ms before B, not 10 +
    // 15 = 25. The media key row behaves alike, losing 15 and 7.
    QTest::newRow("unnamed key skipped") << true << "A+ 10 F13+ 15 B+" << QStringList{"+A", "10ms", "+B"};
    QTest::newRow("media key skipped") << true << "A+ 10 VolUp+ 15 VolUp- 7 B+" << QStringList{"+A", "10ms", "+B"};
    QTest::newRow("modifier") << true << "Shift+ 40 A+ 1 A- 2 Shift-"
                              << QStringList{"+LShift", "40ms", "+A", "1ms", "-A", "2ms", "-LShift"};
}

void TestMacroRecord::records()
{
    QFETCH(bool, measured);
    QFETCH(QString, script);
    QFETCH(QStringList, list);
    // A leftover row, so that the check for an empty list after Start proves that something was
    // cleared.
    FillList({"+Z"}, 0);
    Child<QCheckBox>(measured ? "AutoInsertDelay" : "DefaultDelay")->setChecked(true);
    // Set for measured recordings as well; as none of those rows expects 50ms, they also show that
    // this value is not used there.
    Child<QSpinBox>("DelayTime")->setValue(50);
    Click("StartRecord");
    QVERIFY(g_macroRecording);
    QCOMPARE(Events()->count(), 0); // a recording starts empty
    Type(PageWindow(), script, &clock_);
    Click("StopRecord");
    QCOMPARE(ListText(Events()), list);
    QVERIFY(!g_macroRecording);
    QCOMPARE(recordSignals_, (QList<int>{0, 1}));
    // The recording is saved as a changed event list.
    QSignalSpy saved(PostMsg::Instance(), &PostMsg::SigUpDataMacro);
    Click("Save");
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(1).toInt(), 0);
}

void TestMacroRecord::keyLimit()
{
    SelectMacro();
    Click("StartRecord");
    QString seen;
    // Queued before the typing, since the notice opens while one of the keys in the loop is being
    // handled. Only one answer is queued, for the one notice expected.
    kvtest::AnswerNext("NewHong", &seen);
    for (int pair = 0; pair < 35; ++pair)
        Type(PageWindow(), "A+ 1 A- 1", &clock_);
    QCOMPARE(seen, QString("KeyNumberLimit"));
    // 35 pairs are 70 key events, with a delay between neighbours but none before the first: 70 +
    // 69 = 139 rows. The limit counts keys, not rows, and the 70th key is still recorded.
    QCOMPARE(Events()->count(), 70 + 69);
    QVERIFY(!g_macroRecording);
    Type(PageWindow(), "B+ 1 B-", &clock_); // no longer recorded, no second notice
    QCOMPARE(Events()->count(), 139);
    // The recording has ended as Stop ends it: Start is offered again and the events can be saved.
    QVERIFY(!Child<QAbstractButton>("StopRecord")->isVisibleTo(&Page()));
    QVERIFY(Child<QAbstractButton>("StartRecord")->isVisibleTo(&Page()));
    for (const char* name : {"AutoInsertDelay", "ReNumber", "ChooseEvent", "DelayTime", "NumberEdit", "listWidgetHong"})
        QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
    QCOMPARE(recordSignals_, (QList<int>{0, 1}));
    QSignalSpy saved(PostMsg::Instance(), &PostMsg::SigUpDataMacro);
    Click("Save");
    QCOMPARE(saved.count(), 1);
    QCOMPARE(Events()->count(), 139);
}

// No macro file is written, so nothing can be selected. Start must then refuse with a notice, send
// no signal and leave typed keys unrecorded.
void TestMacroRecord::startNeedsMacro()
{
    QString seen;
    kvtest::AnswerNext("NewHong", &seen);
    Click("StartRecord");
    QCOMPARE(seen, QString("ExeIsRun"));
    QVERIFY(!g_macroRecording);
    QVERIFY(recordSignals_.isEmpty());
    QVERIFY(!Child<QAbstractButton>("StopRecord")->isVisibleTo(&Page()));
    Type(PageWindow(), "A+ A-", &clock_);
    QCOMPARE(Events()->count(), 0);
}

void TestMacroRecord::recordingLocksThePage()
{
    SelectMacro();
    Click("StartRecord");
    for (const char* name : {"AutoInsertDelay", "DefaultDelay", "ReUntilLoose", "ReUntilClick", "ReUntil", "ReNumber",
                             "ChooseEvent", "DelayTime", "NumberEdit", "listWidgetHong"})
        QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(!Child<QAbstractButton>("StartRecord")->isVisibleTo(&Page()));
    QVERIFY(Child<QAbstractButton>("StopRecord")->isVisibleTo(&Page()));
    // The keys still reach the page's widgets.
    QTest::keyClick(PageWindow(), Qt::Key_A);
    // The clock stands still during keyClick, so the measured delay is 0, and it still gets its
    // own row.
    QCOMPARE(ListText(Events()), (QStringList{"+A", "0ms", "-A"}));
    Click("StopRecord");
    for (const char* name : {"AutoInsertDelay", "ReNumber", "ChooseEvent", "DelayTime", "NumberEdit", "listWidgetHong"})
        QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
    QTest::keyClick(PageWindow(), Qt::Key_B);
    // Still the three rows from before Stop: the B typed afterwards reached the page but not the
    // list.
    QCOMPARE(Events()->count(), 3);
}

void TestMacroRecord::leavingThePageEndsRecording()
{
    SelectMacro();
    Click("StartRecord");
    Type(PageWindow(), "A+ 25 A-", &clock_);
    // Leaving the page ends the recording as Stop does, with signal 1 and the controls unlocked,
    // except that Save is not enabled. The recorded rows stay in the list.
    PostMsg::Instance()->EmitSigSetMacroPage();
    QVERIFY(!g_macroRecording);
    QCOMPARE(recordSignals_, (QList<int>{0, 1}));
    QVERIFY(Child<QWidget>("listWidgetHong")->isEnabled());
    QVERIFY(Child<QWidget>("ReNumber")->isEnabled());
    QVERIFY(Child<QAbstractButton>("StartRecord")->isVisibleTo(&Page()));
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    QCOMPARE(ListText(Events()), (QStringList{"+A", "25ms", "-A"}));
    Type(PageWindow(), "B+ 5 B-", &clock_);
    QCOMPARE(Events()->count(), 3);
    QVERIFY(!platform::RecorderHook::IsInstalled());
}

void TestMacroRecord::mouseClicksWhileRecording()
{
    SelectMacro();
    // Names are taken from the table the page uses, so the expected rows do not depend on their
    // wording.
    const QString left = g_mouseButtonName[0];
    const QString right = g_mouseButtonName[1];
    QTest::mouseClick(&Page(), Qt::LeftButton, {}, QPoint(5, 5)); // not recording: nothing
    QCOMPARE(Events()->count(), 0);
    Click("StartRecord");
    QTest::mouseClick(&Page(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&Page(), Qt::BackButton, {}, QPoint(5, 5));
    Type(PageWindow(), "A+ 30 A-", &clock_);
    QTest::mouseClick(&Page(), Qt::RightButton, {}, QPoint(5, 5));
    Click("StopRecord");
    // Delays next to a mouse event are a fixed 10ms: the clock does not move between the click and
    // A+, which as a measured delay would be 0ms. Only A's own 30 is measured. The back button
    // leaves no row.
    QCOMPARE(ListText(Events()), (QStringList{"+" + left, "10ms", "-" + left, "10ms", "+A", "30ms", "-A", "10ms",
                                              "+" + right, "10ms", "-" + right}));
    QCOMPARE(Events()->currentRow(), Events()->count() - 1);
}

void TestMacroRecord::mouseClicksFillTheList_data()
{
    QTest::addColumn<QString>("last"); // "click", or keys typed
    QTest::newRow("one click more") << "click";
    QTest::newRow("a key") << "A+";
    QTest::newRow("a key without a name") << "F13+";
}

// Clicks count toward no key limit, but fill the list: once no key with its delay fits,
// the next click or key ends the recording with the limit notice and adds nothing.
void TestMacroRecord::mouseClicksFillTheList()
{
    QFETCH(QString, last);
    SelectMacro();
    Click("StartRecord");
    // The first click adds 3 rows and each later one 4, with the delay in front, so n clicks give
    // 4n - 1: three clicks make 11. The division comes out even only if MaxMacroItems + 1 is a
    // multiple of 4; the count check below fails if the limit is changed to another value.
    for (int click = 0; click < (MaxMacroItems + 1) / 4; ++click) // press, delay, release, delay
        QTest::mouseClick(&Page(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Events()->count(), MaxMacroItems);
    QString seen;
    kvtest::AnswerNext("NewHong", &seen);
    // Each ending must stop the recording, even F13, which has no name and would add no row in a
    // list with room.
    if (last == "click")
        QTest::mouseClick(&Page(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        Type(PageWindow(), last, &clock_);
    QCOMPARE(seen, QString("KeyNumberLimit"));
    QCOMPARE(Events()->count(), MaxMacroItems);
    QVERIFY(!g_macroRecording);
    QVERIFY(!platform::RecorderHook::IsInstalled());
    QCOMPARE(recordSignals_, (QList<int>{0, 1}));
    QVERIFY(Child<QAbstractButton>("StartRecord")->isVisibleTo(&Page()));
}

// Each row gives the list, the current row, one edit, and the list and current row expected
// afterwards. A current row of -1 means none, and inserted keys and clicks bring 10ms delays with
// them.
void TestMacroRecord::edits_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<int>("currentAfter");
    const QStringList three = {"+A", "50ms", "-A"};
    const QStringList five = {"+A", "50ms", "-A", "20ms", "+B"};
    // Keys.
    QTest::newRow("key, none current") << three << -1 << "key +B" << QStringList{"+A", "50ms", "-A", "10ms", "+B"}
                                       << -1;
    QTest::newRow("key into empty") << QStringList{} << -1 << "key +B" << QStringList{"+B"} << -1;
    // The new key goes behind the delay that follows the current key, not directly behind the key:
    // +A keeps its 50ms, and -C brings a new 10ms to separate it from -A.
    QTest::newRow("key after first") << five << 0 << "key -C"
                                     << QStringList{"+A", "50ms", "-C", "10ms", "-A", "20ms", "+B"} << 0;
    QTest::newRow("key after last") << three << 2 << "key +B" << QStringList{"+A", "50ms", "-A", "10ms", "+B"} << 2;
    QTest::newRow("key after delay") << five << 1 << "key +C"
                                     << QStringList{"+A", "50ms", "+C", "10ms", "-A", "20ms", "+B"} << 1;
    QTest::newRow("key after key") << five << 2 << "key +C"
                                   << QStringList{"+A", "50ms", "-A", "20ms", "+C", "10ms", "+B"} << 2;
    QTest::newRow("key, lone first row") << QStringList{"+A"} << 0 << "key +B" << QStringList{"+A", "+B", "10ms"} << 0;
    // Mouse buttons.
    QTest::newRow("mouse into empty") << QStringList{} << -1 << "mouse" << QStringList{"+L", "10ms", "-L"} << -1;
    QTest::newRow("mouse, none current") << three << -1 << "mouse"
                                         << QStringList{"+A", "50ms", "-A", "10ms", "+L", "10ms", "-L"} << -1;
    QTest::newRow("mouse after first") << five << 0 << "mouse"
                                       << QStringList{"+A", "50ms", "+L", "10ms", "-L", "10ms", "-A", "20ms", "+B"}
                                       << 0;
    QTest::newRow("mouse after delay") << five << 1 << "mouse"
                                       << QStringList{"+A", "50ms", "+L", "10ms", "-L", "10ms", "-A", "20ms", "+B"}
                                       << 1;
    // Unlike a key, which goes behind the 20ms here, the click goes directly behind -A with a 10ms
    // of its own in front, and the old 20ms ends up before +B. From the first row, the click goes
    // behind the delay, as a key does.
    QTest::newRow("mouse after key") << five << 2 << "mouse"
                                     << QStringList{"+A", "50ms", "-A", "10ms", "+L", "10ms", "-L", "20ms", "+B"} << 2;
    QTest::newRow("mouse after last") << three << 2 << "mouse"
                                      << QStringList{"+A", "50ms", "-A", "10ms", "+L", "10ms", "-L"} << 2;
    // Delays.
    QTest::newRow("delay on first row") << three << 0 << "delay 300" << three << 0;
    QTest::newRow("delay replaces current delay") << three << 1 << "delay 300" << QStringList{"+A", "300ms", "-A"} << 1;
    // With a key current, the delay in front of it is changed and becomes the current row. If
    // there is no delay there, as in the next case, one is inserted.
    QTest::newRow("delay replaces the one before")
        << three << 2 << "delay 300" << QStringList{"+A", "300ms", "-A"} << 1;
    QTest::newRow("delay between two keys")
        << QStringList{"+A", "-A"} << 1 << "delay 7" << QStringList{"+A", "7ms", "-A"} << 1;
    // Deletes.
    QTest::newRow("delete in three empties") << three << -1 << "delete" << QStringList{} << -1;
    QTest::newRow("delete, none current") << five << -1 << "delete" << five << -1;
    // A key goes together with the delay behind it, so keys and delays still alternate: -A takes
    // the 20ms and leaves the 50ms. The last key has none behind it and takes the one in front.
    QTest::newRow("delete middle key") << five << 2 << "delete" << QStringList{"+A", "50ms", "+B"} << 2;
    QTest::newRow("delete first key") << five << 0 << "delete" << QStringList{"-A", "20ms", "+B"} << 0;
    QTest::newRow("delete last key") << five << 4 << "delete" << QStringList{"+A", "50ms", "-A"} << 2;
    // Deleting a delay also removes the key before it, here -A with its 20ms. A delay at the very
    // start has no key before it and goes alone.
    QTest::newRow("delete a delay") << five << 3 << "delete" << QStringList{"+A", "50ms", "+B"} << 2;
    QTest::newRow("delete a leading delay")
        << QStringList{"5ms", "+A", "50ms", "-A"} << 0 << "delete" << QStringList{"+A", "50ms", "-A"} << 0;
}

void TestMacroRecord::edits()
{
    QFETCH(QStringList, list);
    QFETCH(int, current);
    QFETCH(QString, edit);
    QFETCH(QStringList, result);
    QFETCH(int, currentAfter);
    FillList(list, current);
    // Gives the left button the same name that the mouse edits insert, so the expected rows can
    // say "+L" and "-L".
    g_mouseButtonName[0] = "L";
    const QStringList words = edit.split(' ');
    if (words[0] == "key")
        Page().InsertKeyEventItems(words[1].mid(1), words[1].startsWith('+'));
    else if (words[0] == "mouse")
        Page().InsertMouseButtonItems("L");
    else if (words[0] == "delay")
        Page().InsertDelayItem(words[1].toDouble());
    else
        Click("DeleteKey");
    QCOMPARE(ListText(Events()), result);
    QCOMPARE(Events()->currentRow(), currentAfter);
}

// The chooser's key entries ask for a key, its delay entry for a delay.
void TestMacroRecord::chooserAsksForKeyAndDelay()
{
    FillList({"+A", "50ms", "-A"}, 2);
    QComboBox* chooser = Child<QComboBox>("ChooseEvent");
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        QTest::keyPress(dialog.windowHandle(), Qt::Key_B);
        kvtest::ClickIn(&dialog, "NewHong");
    });
    // The signal is emitted by hand because changing a combo box's index from code does not emit
    // activated. Entry 2 adds a release although the dialog only saw B pressed: the entry decides
    // the kind, the dialog only the key.
    emit chooser->activated(2);
    QCOMPARE(ListText(Events()), (QStringList{"+A", "50ms", "-A", "10ms", "-B"}));
    Events()->setCurrentRow(4);
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>("spinBox");
        spin->selectAll();
        QTest::keyClicks(spin, "250");
        kvtest::ClickIn(&dialog, "NewHong");
    });
    emit chooser->activated(3);
    QCOMPARE(ListText(Events()), (QStringList{"+A", "50ms", "-A", "250ms", "-B"}));
    // Row 4 was the current key, so the 250 replaced the 10ms in front of it and that delay became
    // current.
    QCOMPARE(Events()->currentRow(), 3);
    kvtest::AnswerNext("NewHong_2"); // cancelled: nothing
    emit chooser->activated(1);
    QCOMPARE(Events()->count(), 5);
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
}

void TestMacroRecord::amendKeepsKind()
{
    FillList({"+A", "50ms", "-A"}, 2);
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        // Tab must arrive as a key to be named, not move the focus within the dialog.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
        kvtest::ClickIn(&dialog, "NewHong");
    });
    Click("Amend");
    Events()->setCurrentRow(1);
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>("spinBox");
        spin->selectAll();
        QTest::keyClicks(spin, "999");
        kvtest::ClickIn(&dialog, "NewHong");
    });
    Click("Amend");
    // Amend opens the dialog that fits the current row and changes only its value: the release of
    // A becomes a release of Tab, and the delay stays a delay.
    QCOMPARE(ListText(Events()), (QStringList{"+A", "999ms", "-Tab"}));
    QSignalSpy saved(PostMsg::Instance(), &PostMsg::SigUpDataMacro);
    Click("Save");
    QCOMPARE(saved.count(), 1);
}

void TestMacroRecord::editsRefusedWhileRecording()
{
    FillList({"+A", "50ms", "-A", "5ms", "+B"}, 2);
    // Set directly, without Start, so the buttons stay enabled and their own check of the flag is
    // what gets tested.
    g_macroRecording = true;
    for (const char* button : {"Amend", "DeleteKey"}) {
        QString seen;
        kvtest::AnswerNext("NewHong", &seen);
        Click(button);
        QCOMPARE(seen, QString("ExeIsRun"));
    }
    g_macroRecording = false;
    QCOMPARE(Events()->count(), 5);
}

void TestMacroRecord::fixedDelayStopsAt65535()
{
    QSpinBox* delay = Child<QSpinBox>("DelayTime");
    delay->setFocus();
    delay->selectAll();
    QTest::keyClicks(delay, "70000");
    // The page's field ends at its maximum, while the delay dialog refuses the digit that would
    // pass the limit and keeps 7000.
    QCOMPARE(delay->value(), 65535);
}

void TestMacroRecord::delayDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("OK untouched") << ""
                                  << "NewHong" << true << 10;
    QTest::newRow("typed") << "1234"
                           << "NewHong" << true << 1234;
    QTest::newRow("above the range refused while typed") << "70000"
                                                         << "NewHong" << true << 7000;
    // A lone 5 can be typed, since it could become 50, but it is not a valid value, so OK returns
    // the 10 the dialog opened with.
    QTest::newRow("below 10 keeps the last valid") << "5"
                                                   << "NewHong" << true << 10;
    QTest::newRow("up arrow") << "<up>"
                              << "NewHong" << true << 11;
    // However the dialog is dismissed without OK, DelayValue must be 0, so the typed 500 does not
    // leak out.
    QTest::newRow("cancel") << "500"
                            << "NewHong_2" << false << 0;
    QTest::newRow("close") << "500"
                           << "CloseButton" << false << 0;
    QTest::newRow("escape") << "<esc>"
                            << "" << false << 0;
}

void TestMacroRecord::delayDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    AddDelayTime dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    QSpinBox* spin = dialog.findChild<QSpinBox*>("spinBox");
    spin->setFocus();
    if (typed == "<up>") {
        QTest::keyClick(spin, Qt::Key_Up);
    } else if (typed == "<esc>") {
        QTest::keyClick(spin, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    } else if (!typed.isEmpty()) {
        // Without the selection, the digits would be added to the 10 already in the field instead
        // of replacing it.
        spin->selectAll();
        QTest::keyClicks(spin, typed);
    }
    if (!button.isEmpty())
        kvtest::ClickIn(&dialog, button.toLatin1().constData());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Accepted, accepted);
    QCOMPARE(dialog.DelayValue, value);
}

void TestMacroRecord::keyDialogNamesLastKey_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("name");
    QTest::newRow("press and release") << "A+ A-"
                                       << "A";
    // Releases count as well: A- comes after B+, so the name goes back to A.
    QTest::newRow("last event wins") << "A+ B+ A-"
                                     << "A";
    // A key without a name clears the field instead of leaving the earlier A, so OK cannot return
    // a key the user did not press last. OK is still accepted, with an empty name.
    QTest::newRow("key without a name") << "A+ A- F13+"
                                        << "";
    QTest::newRow("media key") << "A+ VolUp+"
                               << "";
    // Escape and Enter would normally close a dialog; here they are keys like others, to be named
    // while the dialog stays open.
    QTest::newRow("escape stays open") << "Esc+ Esc-"
                                       << "Esc";
    QTest::newRow("F12") << "F12+ F12-"
                         << "F12";
    QTest::newRow("enter closes nothing") << "Enter+ Enter-"
                                          << "Enter";
    QTest::newRow("shift") << "Shift+"
                           << "LShift";
}

void TestMacroRecord::keyDialogNamesLastKey()
{
    QFETCH(QString, script);
    QFETCH(QString, name);
    addKey dialog;
    KVTEST_SHOW_ACTIVE(&dialog);
    Type(dialog.windowHandle(), script, &clock_);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), name);
    kvtest::ClickIn(&dialog, "NewHong");
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Accepted);
    QCOMPARE(dialog.KeyName, name);
    QVERIFY(!platform::AddKeyHook::IsInstalled());
}

void TestMacroRecord::keyDialogRemovesHook_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("cancel") << "NewHong_2";
    QTest::newRow("close button") << "CloseButton";
    QTest::newRow("closed by the window system") << "close";
    QTest::newRow("destroyed") << "";
}

void TestMacroRecord::keyDialogRemovesHook()
{
    // The inner block ends the dialog's life before the last checks. In the "destroyed" case
    // nothing closes the dialog, so only its destructor can remove the hook, and that is checked
    // after the block.
    QFETCH(QString, ending);
    {
        addKey dialog;
        KVTEST_SHOW_ACTIVE(&dialog);
        QVERIFY(platform::AddKeyHook::IsInstalled());
        Type(dialog.windowHandle(), "A+ A-", &clock_);
        if (ending == "close")
            dialog.close();
        else if (!ending.isEmpty())
            kvtest::ClickIn(&dialog, ending.toLatin1().constData());
        if (!ending.isEmpty()) {
            QVERIFY(!platform::AddKeyHook::IsInstalled());
            QVERIFY(!dialog.Accepted);
        }
    }
    QVERIFY(!platform::AddKeyHook::IsInstalled());
    // Keys typed afterwards anywhere in the program reach no dialog.
    Type(PageWindow(), "B+ B-", &clock_);
    QVERIFY(!platform::AddKeyHook::IsInstalled());
}

// Supplies main with an application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestMacroRecord)
#include "tst_macro_record.moc"
