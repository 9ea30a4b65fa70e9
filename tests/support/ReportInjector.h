#pragma once

// ReportInjector: injects reports on the simulated bus from a thread of its own until it
// is stopped, one batch at a time, each batch delivered before the next one is queued;
// for the tests that race the GUI thread against the library's report thread.

#include "SimBus.h"

#include <atomic>
#include <thread>

namespace kvtest {

class ReportInjector {
public:
    // `inject` queues one batch of reports.
    template <typename Inject>
    explicit ReportInjector(Inject inject)
        : thread_([this, inject] {
            while (!stop_) {
                inject();
                hidusb::SimBus::waitIdle(1000);
                ++batches_;
            }
        })
    {
    }
    ReportInjector(const ReportInjector&) = delete;
    ReportInjector& operator=(const ReportInjector&) = delete;
    ~ReportInjector() { Stop(); }

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int Batches() const { return batches_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> batches_{0};
    std::thread thread_;
};

} // namespace kvtest
