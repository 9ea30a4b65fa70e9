#include "device/SaveFailures.h"

#include <array>
#include <atomic>

namespace {

constexpr int CauseCount = 3;

// Whether the last failure of a cause has been told, per cause.
std::array<std::atomic<bool>, CauseCount>& Told()
{
    static std::array<std::atomic<bool>, CauseCount> told{};
    return told;
}

} // namespace

SaveFailures* SaveFailures::Instance()
{
    static SaveFailures* const instance = new SaveFailures;
    return instance;
}

void SaveFailures::Note(SaveCause cause, bool saved)
{
    std::atomic<bool>& told = Told().at(size_t(cause));
    if (saved) {
        told = false;
        return;
    }
    if (!told.exchange(true))
        emit Instance()->Failed(int(cause));
}

void SaveFailures::ResetForTesting()
{
    for (std::atomic<bool>& told : Told())
        told = false;
}
