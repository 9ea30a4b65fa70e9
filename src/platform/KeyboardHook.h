#pragma once

// The keyboard hook: reports every key typed while one of the program's windows
// has focus to the callback of each installed copy, as a Windows virtual-key
// code with a down and a repeat flag. Keys are only watched, never swallowed.

#include <QtGlobal>

#include <functional>

class QKeyEvent;

namespace platform {

enum class HookMessage { KeyDown, KeyUp, SysKeyDown, SysKeyUp };

// The copies of the hook; each has its own state.
enum HookCopy { RecorderCopy = 0, AddKeyCopy = 1, GroupKeyCopy = 2 };

template <int Copy>
class KeyboardHook {
public:
    using Callback = std::function<void(int vk, bool down, bool repeat)>;

    void Install();   // registers the copy; does nothing when it is installed
    void Uninstall(); // does nothing when the copy is idle
    static bool IsInstalled();

    // One key event of the copy: updates its flags and calls the callback.
    static void HookProc(HookMessage msg, quint32 vk);

    // Stays bound after Uninstall; an idle copy is never called.
    static Callback callback;
};

using RecorderHook = KeyboardHook<RecorderCopy>;
using AddKeyHook = KeyboardHook<AddKeyCopy>;
using GroupKeyHook = KeyboardHook<GroupKeyCopy>;

// The virtual-key code of a key event; 0xFF for a key without one, never 0.
int VirtualKeyFromEvent(const QKeyEvent& e);
// The message the event stands for under the system-key rules; `altPressedAlone`
// tells whether Alt went down with no other key pressed since.
HookMessage MessageFor(const QKeyEvent& e, bool altPressedAlone);

// Whether the program is in front; empty restores "one of its windows has focus".
void SetForegroundProbeForTesting(std::function<bool()> probe);
// Forgets the flags of every copy and uninstalls them (test cleanup).
void ResetKeyboardHooksForTesting();

} // namespace platform

namespace platform {
extern template class KeyboardHook<RecorderCopy>;
extern template class KeyboardHook<AddKeyCopy>;
extern template class KeyboardHook<GroupKeyCopy>;
} // namespace platform
