/*
 * Carries the application's key events to the installed copies. Install marks the copy's slot in
 * States and puts its HookProc at the head of the bus's chain; the bus's event filter turns each
 * accepted event into a code and a message and walks the chain, and HookProc updates the slot
 * before it calls the callback. The slots are shared by the bus and the templates without a lock,
 * and installing needs a living QCoreApplication.
 */
#include "platform/KeyboardHook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

struct CopyState {
    bool installed = false;
    // Zero means no key is held as the last one; this works because VirtualKeyFromEvent never
    // gives 0.
    quint32 lastKeyCode = 0;
    bool keyDown = false;
    bool repeat = false;
};

std::array<CopyState, 3>& States()
{
    static std::array<CopyState, 3> states;
    return states;
}

std::function<bool()>& ForegroundProbe()
{
    static std::function<bool()> probe;
    return probe;
}

bool ProgramInFront()
{
    return ForegroundProbe() ? ForegroundProbe()() : QGuiApplication::focusWindow() != nullptr;
}

using Proc = void (*)(HookMessage, quint32);

struct ChainLink {
    int copy;
    Proc proc;
};

// Watches the application's key events from the first install on. Each real key
// reaches its window first, then the focus widget and its parents; the window
// sighting reports it exactly once. The filter never takes an event.
class KeyboardHookBus : public QObject {
public:
    static KeyboardHookBus& Instance()
    {
        // The bus is a child of the application and dies with it. The QPointer then reads null, so
        // the next call builds a bus for the next application instead of using a dangling pointer.
        static QPointer<KeyboardHookBus> bus;
        if (!bus) {
            bus = new KeyboardHookBus(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(bus);
        }
        return *bus;
    }

    void Add(int copy, Proc proc) { chain_.insert(chain_.begin(), {copy, proc}); }
    void Remove(int copy)
    {
        chain_.erase(
            std::remove_if(chain_.begin(), chain_.end(), [copy](const ChainLink& l) { return l.copy == copy; }),
            chain_.end());
    }
    void Reset()
    {
        chain_.clear();
        altAlone_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::KeyRelease) || !event->spontaneous() || !watched->isWindowType())
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Auto-repeat releases are dropped because a KeyUp clears lastKeyCode: let through, they
        // would make each repeated press look like a first one.
        if ((!press && key.isAutoRepeat()) || !ProgramInFront())
            return false;
        const int vk = VirtualKeyFromEvent(key);
        const HookMessage msg = MessageFor(key, altAlone_);
        // Set after MessageFor has read the old value, and by presses only, so the release of Alt
        // still sees whether another key came between.
        if (press)
            altAlone_ = key.key() == Qt::Key_Alt;
        const std::vector<ChainLink> chain = chain_; // a callback may install or remove copies
        for (const ChainLink& link : chain) {
            // Read live rather than from the copied chain: a copy uninstalled by an earlier
            // callback is skipped at once, and one installed meanwhile gets its first call with
            // the next key.
            if (States()[link.copy].installed)
                link.proc(msg, quint32(vk));
        }
        return false;
    }

private:
    using QObject::QObject;

    std::vector<ChainLink> chain_; // newest install first
    bool altAlone_ = false;
};

} // namespace

template <int Copy>
typename KeyboardHook<Copy>::Callback KeyboardHook<Copy>::callback;

template <int Copy>
void KeyboardHook<Copy>::Install()
{
    CopyState& state = States()[Copy];
    if (state.installed)
        return;
    state.installed = true;
    KeyboardHookBus::Instance().Add(Copy, &KeyboardHook<Copy>::HookProc);
}

template <int Copy>
void KeyboardHook<Copy>::Uninstall()
{
    CopyState& state = States()[Copy];
    if (!state.installed)
        return;
    state.installed = false;
    KeyboardHookBus::Instance().Remove(Copy);
}

template <int Copy>
bool KeyboardHook<Copy>::IsInstalled()
{
    return States()[Copy].installed;
}

template <int Copy>
void KeyboardHook<Copy>::HookProc(HookMessage msg, quint32 vk)
{
    CopyState& state = States()[Copy];
    // For A held down, 0x41 comes first against 0 (no repeat), then against 0x41 (repeat), until
    // KeyUp sets 0 again. Another key pressed in between also ends the run.
    state.repeat = vk == state.lastKeyCode;
    if (!state.repeat)
        state.lastKeyCode = vk;
    // Only the recorder follows the system-key messages; the other copies report
    // them with the down flag of their previous event.
    switch (msg) {
    case HookMessage::KeyDown: state.keyDown = true; break;
    case HookMessage::KeyUp:
        state.keyDown = false;
        state.repeat = false;
        state.lastKeyCode = 0;
        break;
    case HookMessage::SysKeyDown:
        if (Copy == RecorderCopy)
            state.keyDown = true;
        break;
    case HookMessage::SysKeyUp:
        if (Copy == RecorderCopy)
            state.keyDown = false;
        break;
    }
    if (callback)
        callback(int(vk), state.keyDown, state.repeat);
}

// The member definitions are visible only here and the header declares these instantiations
// extern, so a new copy needs a line in both places and a slot in States.
template class KeyboardHook<RecorderCopy>;
template class KeyboardHook<AddKeyCopy>;
template class KeyboardHook<GroupKeyCopy>;

void SetForegroundProbeForTesting(std::function<bool()> probe)
{
    ForegroundProbe() = std::move(probe);
}

void ResetKeyboardHooksForTesting()
{
    States() = {};
    RecorderHook::callback = nullptr;
    AddKeyHook::callback = nullptr;
    GroupKeyHook::callback = nullptr;
    // Instance() would dereference a null application, hence the test.
    if (QCoreApplication::instance())
        KeyboardHookBus::Instance().Reset();
}

} // namespace platform
