#pragma once

// The recorder's stopwatch: milliseconds since it was last restarted, read from
// the monotonic clock or, in tests, from a source they set.

#include <QtGlobal>

#include <functional>

class EventClock {
public:
    void Restart();
    qint64 Elapsed() const;

    // Milliseconds since any fixed point; empty restores the monotonic clock.
    static void SetSourceForTesting(std::function<qint64()> source);

private:
    qint64 start_ = 0;
};
