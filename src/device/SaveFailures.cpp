#include "device/SaveFailures.h"

#include "platform/AppPaths.h"

#include <QMetaMethod>

#include <array>
#include <mutex>
#include <vector>

namespace {

constexpr size_t CauseCount = 5;

enum class State { Saved, Untold, Told };

// The state of the last save of each cause. A std::mutex: the device library's
// threads note failures too.
struct Causes {
    std::mutex mutex;
    std::array<State, CauseCount> state{};
};

Causes& Shared()
{
    static Causes causes;
    return causes;
}

} // namespace

bool SaveFailures::Heard() const
{
    static const QMetaMethod failed = QMetaMethod::fromSignal(&SaveFailures::Failed);
    return isSignalConnected(failed);
}

SaveFailures* SaveFailures::Instance()
{
    static SaveFailures* const instance = new SaveFailures;
    return instance;
}

void SaveFailures::Note(SaveCause cause, bool saved)
{
    Causes& causes = Shared();
    std::unique_lock<std::mutex> locker(causes.mutex);
    State& state = causes.state.at(size_t(cause));
    if (saved) {
        state = State::Saved;
        return;
    }
    if (state != State::Saved)
        return;
    if (cause != SaveCause::UserFolder && causes.state.at(size_t(SaveCause::UserFolder)) != State::Saved) {
        state = State::Told;
        return;
    }
    if (!Instance()->Heard()) {
        state = State::Untold;
        return;
    }
    state = State::Told;
    locker.unlock();
    emit Instance()->Failed(int(cause));
}

void SaveFailures::NoteFile(SaveCause cause, bool saved, const QString& file)
{
    Note(!saved && !platform::AppPaths::mayUse(file) ? SaveCause::UserFolder : cause, saved);
}

void SaveFailures::TellUntold()
{
    std::vector<int> untold;
    {
        Causes& causes = Shared();
        const std::lock_guard<std::mutex> locker(causes.mutex);
        for (size_t cause = 0; cause < CauseCount; ++cause) {
            if (causes.state.at(cause) == State::Untold) {
                causes.state.at(cause) = State::Told;
                untold.push_back(int(cause));
            }
        }
    }
    for (int cause : untold)
        emit Instance()->Failed(cause);
}

void SaveFailures::ResetForTesting()
{
    Causes& causes = Shared();
    const std::lock_guard<std::mutex> locker(causes.mutex);
    causes.state.fill(State::Saved);
}
