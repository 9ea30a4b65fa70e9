/*
 * Checks how Qt key events turn into virtual key codes, which hook message they count as, and what
 * the hook copies report to their callbacks. One table, KeyRows, pairs events with expected codes
 * and serves both the conversion test and the check that the named codes can be reached. The flag
 * rules are tested by calling HookProc directly, while installation, order, the foreground rule
 * and auto-repeat are tested with keys sent to a shown window. Callbacks belong to the hook
 * classes rather than to their objects, so tests share them, and cleanup resets the hooks and the
 * foreground probe after every row.
 */
#include "pages/macro/VirtualKeyNames.h"
#include "platform/KeyboardHook.h"

#include <QKeyEvent>
#include <QSet>
#include <QWindow>
#include <QtTest>

using platform::HookMessage;

namespace {

// One key event and the code and name it must give (no name: `named` false).
struct KeyRow {
    QByteArray tag;
    int key;
    Qt::KeyboardModifiers mods;
    // The X key code, which stands for the key's place on the keyboard; 0 when the row gives none.
    quint32 scanCode;
    // The X keysym, used in these rows to tell left from right modifiers; 0 when the row gives
    // none.
    quint32 keysym;
    int vk;
};

// Builds the table from the simplest case to the most specific: first events with only a Qt key,
// then the keypad, then left and right modifiers, then X key codes, where the key's place
// outweighs the character typed.
QVector<KeyRow> KeyRows()
{
    QVector<KeyRow> rows;
    // The defaults leave out modifiers, key code and keysym, so a row of three arguments tests the
    // Qt key alone.
    const auto add = [&rows](const QByteArray& tag, int key, int vk, Qt::KeyboardModifiers mods = {}, quint32 scan = 0,
                             quint32 keysym = 0) {
        rows.append({tag, key, mods, scan, keysym, vk});
    };
    // Letters have their capital's ASCII value as code: i = 25 gives Key_Z and 0x5A.
    for (int i = 0; i < 26; ++i)
        add("letter " + QByteArray(1, char('A' + i)), Qt::Key_A + i, 0x41 + i);
    for (int i = 0; i < 10; ++i) {
        add("digit " + QByteArray::number(i), Qt::Key_0 + i, 0x30 + i);
        // The Qt key is the same as in the row before; only the keypad modifier moves digit 5 from
        // 0x35 to 0x65.
        add("keypad " + QByteArray::number(i), Qt::Key_0 + i, 0x60 + i, Qt::KeypadModifier);
    }
    // Runs from F1 at 0x70 to F24 at 0x87.
    for (int i = 0; i < 24; ++i)
        add("F" + QByteArray::number(i + 1), Qt::Key_F1 + i, 0x70 + i);
    // A character and its shifted partner share one code, as the code stands for the key:
    // semicolon and colon both give 0xBA, and "!" gives 0x31 like the 1 it sits on. This follows
    // the US layout, as no key code is given. The last two keys have no code of their own and give
    // 0xFF.
    const std::initializer_list<std::pair<int, int>> plain = {
        {Qt::Key_Backspace, 0x08},
        {Qt::Key_Tab, 0x09},
        {Qt::Key_Backtab, 0x09},
        {Qt::Key_Clear, 0x0C},
        {Qt::Key_Return, 0x0D},
        {Qt::Key_Pause, 0x13},
        {Qt::Key_CapsLock, 0x14},
        {Qt::Key_Escape, 0x1B},
        {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21},
        {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24},
        {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},
        {Qt::Key_Down, 0x28},
        {Qt::Key_Print, 0x2C},
        {Qt::Key_SysReq, 0x2C},
        {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E},
        {Qt::Key_Menu, 0x5D},
        {Qt::Key_NumLock, 0x90},
        {Qt::Key_ScrollLock, 0x91},
        {Qt::Key_Semicolon, 0xBA},
        {Qt::Key_Colon, 0xBA},
        {Qt::Key_Equal, 0xBB},
        {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC},
        {Qt::Key_Less, 0xBC},
        {Qt::Key_Minus, 0xBD},
        {Qt::Key_Underscore, 0xBD},
        {Qt::Key_Period, 0xBE},
        {Qt::Key_Greater, 0xBE},
        {Qt::Key_Slash, 0xBF},
        {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0},
        {Qt::Key_AsciiTilde, 0xC0},
        {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_BraceLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC},
        {Qt::Key_Bar, 0xDC},
        {Qt::Key_BracketRight, 0xDD},
        {Qt::Key_BraceRight, 0xDD},
        {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_QuoteDbl, 0xDE},
        {Qt::Key_Exclam, 0x31},
        {Qt::Key_At, 0x32},
        {Qt::Key_NumberSign, 0x33},
        {Qt::Key_Dollar, 0x34},
        {Qt::Key_Percent, 0x35},
        {Qt::Key_AsciiCircum, 0x36},
        {Qt::Key_Ampersand, 0x37},
        {Qt::Key_Asterisk, 0x38},
        {Qt::Key_ParenLeft, 0x39},
        {Qt::Key_ParenRight, 0x30},
        {Qt::Key_Shift, 0xA0},
        {Qt::Key_Control, 0xA2},
        {Qt::Key_Alt, 0xA4},
        {Qt::Key_AltGr, 0xA5},
        {Qt::Key_Meta, 0x5B},
        {Qt::Key_Super_L, 0x5B},
        {Qt::Key_Super_R, 0x5C},
        {Qt::Key_VolumeMute, 0xAD},
        {Qt::Key_VolumeDown, 0xAE},
        {Qt::Key_VolumeUp, 0xAF},
        {Qt::Key_MediaNext, 0xB0},
        {Qt::Key_MediaPrevious, 0xB1},
        {Qt::Key_MediaStop, 0xB2},
        {Qt::Key_MediaPlay, 0xB3},
        {Qt::Key_MediaTogglePlayPause, 0xB3},
        {Qt::Key_LaunchMail, 0xB4},
        {Qt::Key_LaunchMedia, 0xB5},
        {Qt::Key_Launch0, 0xB6},
        {Qt::Key_Launch1, 0xB7},
        {Qt::Key_Back, 0xA6},
        {Qt::Key_Forward, 0xA7},
        {Qt::Key_Refresh, 0xA8},
        {Qt::Key_Stop, 0xA9},
        {Qt::Key_Search, 0xAA},
        {Qt::Key_Favorites, 0xAB},
        {Qt::Key_HomePage, 0xAC},
        {Qt::Key_unknown, 0xFF},
        {Qt::Key_Eject, 0xFF},
    };
    // The hexadecimal key value keeps the tags distinct, whatever text QKeySequence gives for a
    // key.
    for (const auto& [key, vk] : plain)
        add("key " + QKeySequence(key).toString().toUtf8() + " " + QByteArray::number(key, 16), key, vk);
    // The keypad: operators, Enter, and the navigation keys with Num Lock off.
    for (const auto& [key, vk] : std::initializer_list<std::pair<int, int>>{{Qt::Key_Asterisk, 0x6A},
                                                                            {Qt::Key_Plus, 0x6B},
                                                                            {Qt::Key_Minus, 0x6D},
                                                                            {Qt::Key_Period, 0x6E},
                                                                            {Qt::Key_Comma, 0x6E},
                                                                            {Qt::Key_Slash, 0x6F},
                                                                            {Qt::Key_Enter, 0x0D},
                                                                            {Qt::Key_Home, 0x24},
                                                                            {Qt::Key_Left, 0x25},
                                                                            {Qt::Key_Insert, 0x2D},
                                                                            {Qt::Key_Delete, 0x2E},
                                                                            {Qt::Key_Clear, 0x0C}})
        add("keypad key " + QByteArray::number(key, 16), key, vk, Qt::KeypadModifier);
    // Right-hand modifiers by X keysym or by key code.
    add("right shift keysym", Qt::Key_Shift, 0xA1, {}, 0, 0xffe2);
    // The key code alone, with keysym 0, is enough to find the right-hand key, just as the keysym
    // alone was in the row before.
    add("right shift code", Qt::Key_Shift, 0xA1, {}, 62);
    // Code and keysym both say left, so the result is the same 0xA0 as for a Shift with neither.
    add("left shift code", Qt::Key_Shift, 0xA0, {}, 50, 0xffe1);
    add("right ctrl keysym", Qt::Key_Control, 0xA3, {}, 0, 0xffe4);
    add("right ctrl code", Qt::Key_Control, 0xA3, {}, 105);
    add("right alt keysym", Qt::Key_Alt, 0xA5, {}, 0, 0xffea);
    add("right alt code", Qt::Key_Alt, 0xA5, {}, 108);
    add("right super keysym", Qt::Key_Super_R, 0x5C, {}, 134, 0xffec);
    // Real X input: the main block goes by the key's place on a US keyboard.
    add("x digit 1", Qt::Key_Ampersand, 0x31, {}, 10);
    // A French keyboard types "à" on this key, which has no row by character. Its place still
    // gives the code of the digit 0.
    add("x digit 0", Qt::Key_Agrave, 0x30, {}, 19);
    // By character alone ")" is 0x30, as in the plain table. Key code 20 overrides that with the
    // minus key, 0xBD.
    add("x minus", Qt::Key_ParenRight, 0xBD, {}, 20);
    add("x equal", Qt::Key_Equal, 0xBB, {}, 21);
    // Key code 24 is the first letter key of the top row. A French layout types A there, yet the
    // result is Q's 0x51 and not A's 0x41.
    add("x Q place, A typed", Qt::Key_A, 0x51, {}, 24);
    add("x P place", Qt::Key_P, 0x50, {}, 33);
    add("x brackets", Qt::Key_Dead_Circumflex, 0xDB, {}, 34);
    add("x bracket right", Qt::Key_Dollar, 0xDD, {}, 35);
    add("x A place, Q typed", Qt::Key_Q, 0x41, {}, 38);
    add("x L place", Qt::Key_L, 0x4C, {}, 46);
    add("x semicolon", Qt::Key_M, 0xBA, {}, 47);
    add("x apostrophe", Qt::Key_Ugrave, 0xDE, {}, 48);
    add("x grave", Qt::Key_twosuperior, 0xC0, {}, 49);
    // The asterisk has three results depending on its source: 0x38 by character, 0x6A with the
    // keypad modifier, and 0xDC at key code 51.
    add("x backslash", Qt::Key_Asterisk, 0xDC, {}, 51);
    add("x Z place, W typed", Qt::Key_W, 0x5A, {}, 52);
    add("x M place", Qt::Key_Comma, 0x4D, {}, 58);
    add("x comma", Qt::Key_Semicolon, 0xBC, {}, 59);
    add("x period", Qt::Key_Colon, 0xBE, {}, 60);
    add("x slash", Qt::Key_Exclam, 0xBF, {}, 61);
    // The extra key of ISO keyboards has a code of its own; without the key code, "<" would give
    // the comma key's 0xBC.
    add("x ISO extra key", Qt::Key_Less, 0xE2, {}, 94);
    // A key code outside the main block leaves the decision to the Qt key and the modifier: 0x60 +
    // 7 = 0x67.
    add("x keypad 7 is no main-block key", Qt::Key_7, 0x67, Qt::KeypadModifier, 79);
    // Return has a key code too, and keeps the code its Qt key gives.
    add("x return", Qt::Key_Return, 0x0D, {}, 36);
    return rows;
}

// Uses the constructor with native values: the scan code carries the X key code and the native
// virtual key carries the keysym. The native modifiers stay 0.
QKeyEvent EventOf(QEvent::Type type, const KeyRow& row)
{
    return QKeyEvent(type, row.key, row.mods, row.scanCode, row.keysym, 0);
}

// One call of a hook callback, with its arguments in order. QCOMPARE needs the equality operator
// to compare whole lists.
struct Seen {
    int vk;
    bool down;
    bool repeat;
    bool operator==(const Seen& o) const { return vk == o.vk && down == o.down && repeat == o.repeat; }
};

// What a failed comparison of two lists prints (found by QCOMPARE through the element type).
char* toString(const QVector<Seen>& seen)
{
    // A repeated press of A prints as "(41,down,repeat)". QCOMPARE frees the text with delete[],
    // hence the copy made by qstrdup.
    QByteArray text;
    for (const Seen& s : seen)
        text += "(" + QByteArray::number(s.vk, 16) + (s.down ? ",down" : ",up") + (s.repeat ? ",repeat)" : ")");
    return qstrdup(text.constData());
}

} // namespace

using HookEvents = QVector<QPair<HookMessage, int>>;
// The types must be known to Qt's meta-type system before a data column can hold them. Declaring
// the elements is enough, as Qt then handles the QVector and QPair built from them.
Q_DECLARE_METATYPE(HookMessage)
Q_DECLARE_METATYPE(Seen)

class KeyboardHookTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void keyToCode_data();
    void keyToCode();
    void everyNamedKeyIsReachable();
    void noEventGivesZero();
    void systemKeyMessages_data();
    void systemKeyMessages();
    void hookProcFlags_data();
    void hookProcFlags();

    void windowKeysReachEveryCopyOnce();
    void nothingWhileAnotherProgramIsInFront();
    void autoRepeatReleasesAreDropped();
    void uninstallIsIdempotent();

private:
    QWindow* ShownWindow();
    std::unique_ptr<QWindow> window_;
};

// QtTest runs this after failed rows too. The hooks are reset while the window still exists, and
// an empty probe ends the override set in nothingWhileAnotherProgramIsInFront.
void KeyboardHookTest::cleanup()
{
    platform::ResetKeyboardHooksForTesting();
    platform::SetForegroundProbeForTesting({});
    window_.reset();
}

void KeyboardHookTest::keyToCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("vk");
    // Modifiers travel as a plain int and are turned back into Qt's flags in keyToCode.
    for (const KeyRow& row : KeyRows())
        QTest::newRow(row.tag.constData()) << row.key << int(row.mods) << row.scanCode << row.keysym << row.vk;
}

void KeyboardHookTest::keyToCode()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(quint32, scanCode);
    QFETCH(quint32, keysym);
    QFETCH(int, vk);
    // Rebuilds the row without its tag so that EventOf can make both events from it.
    const KeyRow row{{}, key, Qt::KeyboardModifiers(mods), scanCode, keysym, vk};
    QCOMPARE(platform::VirtualKeyFromEvent(EventOf(QEvent::KeyPress, row)), vk);
    // The release must give the same code as the press, or a callback could not match the two.
    QCOMPARE(platform::VirtualKeyFromEvent(EventOf(QEvent::KeyRelease, row)), vk);
}

// Every key the macro names (104 codes) is reached by some key event, and the
// codes without a name are exactly those the key table leaves out.
void KeyboardHookTest::everyNamedKeyIsReachable()
{
    // Collects the codes the table expects, not computed ones. keyToCode is what proves that the
    // events really give them, so the two tests belong together.
    QSet<int> reached;
    for (const KeyRow& row : KeyRows())
        reached.insert(row.vk);
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        // Codes without a name are skipped here, so a code may be reachable and still have none.
        if (!VirtualKeyName(code))
            continue;
        ++named;
        QVERIFY2(reached.contains(code), qPrintable(QString::number(code, 16)));
    }
    // Fixes the size of the name table: adding or dropping a name fails here until the number is
    // changed too.
    QCOMPARE(named, 104);
    QCOMPARE(VirtualKeyName(0x41), QString("A"));
    QCOMPARE(VirtualKeyName(0x65), QString("Num5"));
    QCOMPARE(VirtualKeyName(0x7B), QString("F12"));
    // A name can be empty and still be a name; this differs from the codes in the loop below,
    // which have no value.
    QCOMPARE(VirtualKeyName(0x0C), QString(""));
    QCOMPARE(VirtualKeyName(0x25), QString::fromUtf16(u"\u2190"));
    QCOMPARE(VirtualKeyName(0xA5), QString("RAlt"));
    QCOMPARE(VirtualKeyName(0xDC), QString("\\"));
    // Several of these are reached by rows of the table, such as 0x7C (F13), 0xAD (volume mute)
    // and 0xE2 (the ISO key), which shows that a code without a name is still reported as a code.
    for (int unnamed : {0x10, 0x11, 0x12, 0x7C, 0x6C, 0xAD, 0xE2, 0xFF})
        QVERIFY2(!VirtualKeyName(unnamed), qPrintable(QString::number(unnamed, 16)));
}

// Keys without a mapping, and even key 0, give 0xFF, so zero does not stand for "unknown" here.
void KeyboardHookTest::noEventGivesZero()
{
    for (int key : {0, int(Qt::Key_unknown), int(Qt::Key_Eject), int(Qt::Key_Hyper_L)}) {
        const QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCOMPARE(platform::VirtualKeyFromEvent(e), 0xFF);
    }
}

void KeyboardHookTest::systemKeyMessages_data()
{
    QTest::addColumn<bool>("press");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    // Tells MessageFor whether Alt was pressed and released with no other key between. In these
    // rows it matters only for the release of Alt.
    QTest::addColumn<bool>("altAlone");
    QTest::addColumn<HookMessage>("message");
    const int alt = Qt::AltModifier;
    const int ctrlAlt = Qt::AltModifier | Qt::ControlModifier;
    QTest::newRow("A down") << true << int(Qt::Key_A) << 0 << false << HookMessage::KeyDown;
    QTest::newRow("A up") << false << int(Qt::Key_A) << 0 << false << HookMessage::KeyUp;
    QTest::newRow("Alt down") << true << int(Qt::Key_Alt) << alt << false << HookMessage::SysKeyDown;
    // The press of Alt itself may arrive before the modifier is set in the event, so the key alone
    // must be enough for a system message.
    QTest::newRow("Alt down, no modifier yet") << true << int(Qt::Key_Alt) << 0 << false << HookMessage::SysKeyDown;
    // Ctrl held together with Alt turns the system message back into an ordinary one, for Alt
    // itself as for the A further down.
    QTest::newRow("Alt down with Ctrl") << true << int(Qt::Key_Alt) << ctrlAlt << false << HookMessage::KeyDown;
    // F10 is a system key even without Alt.
    QTest::newRow("F10 down") << true << int(Qt::Key_F10) << 0 << false << HookMessage::SysKeyDown;
    QTest::newRow("F10 up") << false << int(Qt::Key_F10) << 0 << false << HookMessage::SysKeyUp;
    QTest::newRow("Alt+1 down") << true << int(Qt::Key_1) << alt << false << HookMessage::SysKeyDown;
    QTest::newRow("Alt+1 up") << false << int(Qt::Key_1) << alt << false << HookMessage::SysKeyUp;
    QTest::newRow("Alt up alone") << false << int(Qt::Key_Alt) << alt << true << HookMessage::SysKeyUp;
    // Same event as in the row before; only altAlone differs, and the release becomes an ordinary
    // one.
    QTest::newRow("Alt up after a key") << false << int(Qt::Key_Alt) << alt << false << HookMessage::KeyUp;
    QTest::newRow("Ctrl+Alt+A down") << true << int(Qt::Key_A) << ctrlAlt << false << HookMessage::KeyDown;
    QTest::newRow("Ctrl+Alt+A up") << false << int(Qt::Key_A) << ctrlAlt << false << HookMessage::KeyUp;
    QTest::newRow("AltGr down") << true << int(Qt::Key_AltGr) << 0 << false << HookMessage::KeyDown;
    // AltGr may show up as Alt plus the group switch modifier. The latter keeps the key ordinary,
    // where Alt alone would make it a system key.
    QTest::newRow("AltGr+Q down") << true << int(Qt::Key_Q) << int(Qt::GroupSwitchModifier | Qt::AltModifier) << false
                                  << HookMessage::KeyDown;
}

void KeyboardHookTest::systemKeyMessages()
{
    QFETCH(bool, press);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, altAlone);
    QFETCH(HookMessage, message);
    const QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(platform::MessageFor(e, altAlone), message);
}

void KeyboardHookTest::hookProcFlags_data()
{
    // Selects the hook class: 0 is RecorderHook, 1 is AddKeyHook and 2 is GroupKeyHook.
    QTest::addColumn<int>("copy");
    QTest::addColumn<HookEvents>("events");
    QTest::addColumn<QVector<Seen>>("seen");
    using E = HookEvents;
    const auto down = HookMessage::KeyDown;
    const auto up = HookMessage::KeyUp;
    const auto sysDown = HookMessage::SysKeyDown;
    const auto sysUp = HookMessage::SysKeyUp;
    // These two sequences hold only ordinary messages, for which both copies must report the same.
    for (int copy : {0, 1}) {
        const QByteArray c = copy == 0 ? "recorder: " : "key capture: ";
        // The second press of a key with no release between is a repeat; the release reports
        // repeat as false.
        QTest::newRow(c + "held key repeats")
            << copy << E{{down, 0x41}, {down, 0x41}, {down, 0x41}, {up, 0x41}}
            << QVector<Seen>{{0x41, true, false}, {0x41, true, true}, {0x41, true, true}, {0x41, false, false}};
        // B is still held when A is released, yet its next press counts as new: a release of
        // whichever key clears the memory of the last one pressed.
        QTest::newRow(c + "another release clears the repeat")
            << copy << E{{down, 0x41}, {down, 0x42}, {up, 0x41}, {down, 0x42}}
            << QVector<Seen>{{0x41, true, false}, {0x42, true, false}, {0x41, false, false}, {0x42, true, false}};
    }
    // The first release sets the down state to false. The recorder then reports system presses as
    // down, and the system release of 1 as up but with repeat true, since it follows a press of
    // the same code.
    QTest::newRow("recorder: Alt+1 is a press")
        << 0 << E{{up, 0x41}, {sysDown, 0xA4}, {sysDown, 0x31}, {sysUp, 0x31}}
        << QVector<Seen>{{0x41, false, false}, {0xA4, true, false}, {0x31, true, false}, {0x31, false, true}};
    // Here a system message does not touch the down flag. After the release of A it is false, so
    // Alt and 1 are reported as up although both are pressed.
    QTest::newRow("key capture: Alt+1 keeps the last down flag")
        << 1 << E{{up, 0x41}, {sysDown, 0xA4}, {sysDown, 0x31}}
        << QVector<Seen>{{0x41, false, false}, {0xA4, false, false}, {0x31, false, false}};
    // The same rule seen from the other side: the press of A left the flag true, so even a system
    // release is reported as down, and as a repeat because the code is the same.
    QTest::newRow("combination: after a press, system keys report down")
        << 2 << E{{down, 0x41}, {sysUp, 0x41}} << QVector<Seen>{{0x41, true, false}, {0x41, true, true}};
}

void KeyboardHookTest::hookProcFlags()
{
    QFETCH(int, copy);
    QFETCH(HookEvents, events);
    QFETCH(QVector<Seen>, seen);
    QVector<Seen> got;
    // One function serves the three hooks, since each row drives only one of them. It holds a
    // reference to the local list and must not be called after this test returns.
    const auto record = [&got](int vk, bool down, bool repeat) { got.append({vk, down, repeat}); };
    platform::RecorderHook::callback = record;
    platform::AddKeyHook::callback = record;
    platform::GroupKeyHook::callback = record;
    // Messages go straight into HookProc, so neither a window nor an installed hook is needed, and
    // the exact order is under the test's control.
    for (const auto& [msg, vk] : events) {
        switch (copy) {
        case 0: platform::RecorderHook::HookProc(msg, quint32(vk)); break;
        case 1: platform::AddKeyHook::HookProc(msg, quint32(vk)); break;
        default: platform::GroupKeyHook::HookProc(msg, quint32(vk)); break;
        }
    }
    QCOMPARE(got, seen);
}

// window_ keeps ownership; the returned pointer is valid until cleanup or the next call.
QWindow* KeyboardHookTest::ShownWindow()
{
    window_ = std::make_unique<QWindow>();
    window_->setSurfaceType(QSurface::RasterSurface);
    window_->resize(100, 100);
    window_->show();
    window_->requestActivate();
    // A window that does not become active only causes a warning, and the test goes on with it.
    if (!QTest::qWaitForWindowActive(window_.get()))
        qWarning("the window is not active");
    return window_.get();
}

// Each copy sees a key typed into the window exactly once, newest copy first;
// the window still gets the key.
void KeyboardHookTest::windowKeysReachEveryCopyOnce()
{
    QWindow* window = ShownWindow();
    QStringList got;
    platform::RecorderHook recorder;
    platform::AddKeyHook capture;
    recorder.Install();
    capture.Install();
    // The second Install of the same hook must change nothing; otherwise the "cap" lines below
    // would come twice.
    capture.Install();
    platform::RecorderHook::callback = [&got](int vk, bool down, bool) {
        got << QString("rec %1 %2").arg(vk, 0, 16).arg(down);
    };
    platform::AddKeyHook::callback = [&got](int vk, bool down, bool) {
        got << QString("cap %1 %2").arg(vk, 0, 16).arg(down);
    };
    // A click is a press and a release, so two hooks give four lines. The capture hook was
    // installed last and comes first each time.
    QTest::keyClick(window, Qt::Key_A);
    QCOMPARE(got, QStringList({"cap 41 1", "rec 41 1", "cap 41 0", "rec 41 0"}));
}

void KeyboardHookTest::nothingWhileAnotherProgramIsInFront()
{
    QWindow* window = ShownWindow();
    int calls = 0;
    platform::RecorderHook hook;
    hook.Install();
    platform::RecorderHook::callback = [&calls](int, bool, bool) { ++calls; };
    // Stands in for the check of which program is in front and always answers that it is another
    // one.
    platform::SetForegroundProbeForTesting([] { return false; });
    QTest::keyClick(window, Qt::Key_B);
    QCOMPARE(calls, 0);
    platform::SetForegroundProbeForTesting({});
    QTest::keyClick(window, Qt::Key_B);
    // Only the second click counts, with its press and its release; the keys typed before are not
    // delivered late.
    QCOMPARE(calls, 2);
}

// X11 auto-repeat comes as release/press pairs: the releases are dropped, the
// presses marked as repeats.
void KeyboardHookTest::autoRepeatReleasesAreDropped()
{
    QWindow* window = ShownWindow();
    QVector<Seen> got;
    platform::AddKeyHook hook;
    hook.Install();
    platform::AddKeyHook::callback = [&got](int vk, bool down, bool repeat) { got.append({vk, down, repeat}); };
    QTest::keyPress(window, Qt::Key_C);
    // The last argument marks the event as auto-repeat. This pair, a release and then a press, is
    // what one repeat of a held key looks like.
    QTest::simulateEvent(window, false, Qt::Key_C, {}, "c", true);
    QTest::simulateEvent(window, true, Qt::Key_C, {}, "c", true);
    QTest::keyRelease(window, Qt::Key_C);
    // Four events went in and three come out: the repeated release is gone, the repeated press has
    // its flag set, and the real release at the end passes.
    QCOMPARE(got, (QVector<Seen>{{0x43, true, false}, {0x43, true, true}, {0x43, false, false}}));
}

void KeyboardHookTest::uninstallIsIdempotent()
{
    QWindow* window = ShownWindow();
    int calls = 0;
    platform::GroupKeyHook hook;
    // Uninstalling a hook that was not installed must do no harm.
    hook.Uninstall();
    platform::GroupKeyHook::callback = [&calls](int, bool, bool) { ++calls; };
    hook.Install();
    hook.Uninstall();
    hook.Uninstall();
    QVERIFY(!platform::GroupKeyHook::IsInstalled());
    QTest::keyClick(window, Qt::Key_D);
    QCOMPARE(calls, 0);
    // Two uninstalls in a row must not be counted against a later Install: one call makes the hook
    // work again, with one report for the press and one for the release.
    hook.Install();
    QTest::keyClick(window, Qt::Key_D);
    QCOMPARE(calls, 2);
}

// The tests show windows and send them keys, so this needs the variant with a GUI application and
// a display platform to run on.
QTEST_MAIN(KeyboardHookTest)
#include "tst_platform_keyboardhook.moc"
