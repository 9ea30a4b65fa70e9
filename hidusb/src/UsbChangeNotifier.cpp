#include "UsbChangeNotifier.h"

#include "CallLog.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <functional>
#include <mutex>

namespace hidusb {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
    std::mutex mutex;
    UsbChangedCallbackFn callback = nullptr;
    quint64 generation = 0; // changes with every start and stop
    int callerInterval = 600;
    int overrideInterval = -1;
    bool running = false;     // a callback is on the stack
    bool pendingCall = false; // a first call, or a change seen while running
    quint64 pendingGeneration = 0;
    bool timerArmed = false;
    quint64 timerGeneration = 0;
    Clock::time_point quietUntil;
    int outstandingPosts = 0;
    QObject* context = nullptr; // lives on the GUI thread
    QTimer* timer = nullptr;
};

State& state()
{
    static State* s = new State; // never destroyed
    return *s;
}

void runPending();
void timerFired();

// The GUI-thread object that posted calls and the quiet-time timer live on; lock held.
bool ensureContext(State& s)
{
    if (s.context)
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    s.context = new QObject;
    s.timer = new QTimer(s.context);
    s.timer->setSingleShot(true);
    QObject::connect(s.timer, &QTimer::timeout, s.context, &timerFired);
    s.context->moveToThread(app->thread());
    return true;
}

// Runs `fn` later on the GUI thread; lock held. Without an application object
// nothing can run there, and nothing stays pending.
void post(State& s, std::function<void()> fn)
{
    if (!ensureContext(s)) {
        s.pendingCall = s.timerArmed = false;
        return;
    }
    ++s.outstandingPosts;
    QMetaObject::invokeMethod(
        s.context,
        [fn = std::move(fn)] {
            fn();
            State& st = state();
            std::lock_guard<std::mutex> lock(st.mutex);
            --st.outstandingPosts;
        },
        Qt::QueuedConnection);
}

int interval(const State& s)
{
    return s.overrideInterval >= 0 ? s.overrideInterval : s.callerInterval;
}

// Calls the registered callback on the GUI thread; the lock is held on entry
// and on return, but not during the call.
void run(std::unique_lock<std::mutex>& lock)
{
    State& s = state();
    const UsbChangedCallbackFn cb = s.callback;
    s.running = true;
    lock.unlock();
    {
        ApiCall call("cb:usb-changed");
    }
    cb();
    lock.lock();
    s.running = false;
    if (s.pendingCall && s.pendingGeneration == s.generation && s.callback)
        post(s, &runPending);
}

void runPending()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.pendingCall || s.pendingGeneration != s.generation || !s.callback) {
        s.pendingCall = false;
        return;
    }
    if (s.running)
        return; // posted again when the running call returns
    s.pendingCall = false;
    run(lock);
}

void timerFired()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.timerArmed || s.timerGeneration != s.generation || !s.callback) {
        s.timerArmed = false;
        return;
    }
    const auto now = Clock::now();
    if (now < s.quietUntil) { // a change came after the timer was started
        s.timer->start(int(std::chrono::ceil<std::chrono::milliseconds>(s.quietUntil - now).count()));
        return;
    }
    s.timerArmed = false;
    if (s.running) {
        s.pendingCall = true;
        s.pendingGeneration = s.generation;
        return;
    }
    run(lock);
}

} // namespace

void UsbChangeNotifier::start(UsbChangedCallbackFn cb, int intervalMs)
{
    if (!cb)
        return stop();
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.generation;
    s.callback = cb;
    s.callerInterval = intervalMs < 0 ? 0 : intervalMs;
    s.timerArmed = false;
    if (onGuiThread() && !s.running) {
        s.pendingCall = false;
        run(lock);
        return;
    }
    s.pendingCall = true;
    s.pendingGeneration = s.generation;
    post(s, &runPending);
}

void UsbChangeNotifier::stop()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.generation;
    s.callback = nullptr;
    s.pendingCall = false;
    s.timerArmed = false;
}

void UsbChangeNotifier::busChanged()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.callback)
        return;
    const int ms = interval(s);
    s.quietUntil = Clock::now() + std::chrono::milliseconds(ms);
    if (s.timerArmed && s.timerGeneration == s.generation)
        return; // the armed timer waits for the new quiet time
    s.timerArmed = true;
    s.timerGeneration = s.generation;
    post(s, [ms] {
        State& st = state();
        std::lock_guard<std::mutex> l(st.mutex);
        if (st.timerArmed)
            st.timer->start(ms);
    });
}

void UsbChangeNotifier::setIntervalOverride(int ms)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.overrideInterval = ms < 0 ? -1 : ms;
}

bool UsbChangeNotifier::idle()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.running && !s.pendingCall && !s.timerArmed && s.outstandingPosts == 0;
}

} // namespace hidusb
