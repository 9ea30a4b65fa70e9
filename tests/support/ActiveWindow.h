#pragma once

// Windows in front before a test types or clicks into them. On a bare X server no window
// manager activates a window: until the server's focus event has come, the window has no
// keyboard focus, its shortcuts do not answer and a key sent to it reaches no widget (nor
// the program's keyboard hook, which listens only while the program is in front), and
// the focus still moving can close a popup the test opened. Under offscreen a window is
// active as soon as it shows.

class QWidget;

namespace kvtest {

// Shows the window of `widget`, activates it as a user's click on it would,
// and waits until it is exposed and active. When it does not become so, the running test
// fails, with a message naming the window and the place of the call, and the result is
// false: a test never goes on to type into a window that cannot hear it.
bool ShowActive(QWidget* widget, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The same wait for a window the program has shown itself, without showing or activating
// it: a popup (in front while the window it opened from is) or a dialog in its exec().
bool WaitActive(QWidget* widget, const char* file = __builtin_FILE(), int line = __builtin_LINE());

} // namespace kvtest

// For a test function or a queued answer: ends it when the window does not come to the front.
#define KVTEST_SHOW_ACTIVE(widget)                               \
    do {                                                         \
        if (!::kvtest::ShowActive((widget), __FILE__, __LINE__)) \
            return;                                              \
    } while (false)
#define KVTEST_WAIT_ACTIVE(widget)                               \
    do {                                                         \
        if (!::kvtest::WaitActive((widget), __FILE__, __LINE__)) \
            return;                                              \
    } while (false)
