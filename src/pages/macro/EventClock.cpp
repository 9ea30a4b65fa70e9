/*
 * Measures milliseconds as the difference between two readings of one source shared by all clocks.
 */
#include "pages/macro/EventClock.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()>& Source()
{
    static std::function<qint64()> source;
    return source;
}

qint64 Now()
{
    if (Source())
        return Source()();
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
}

} // namespace

void EventClock::Restart()
{
    start_ = Now();
}

qint64 EventClock::Elapsed() const
{
    // Both readings need the same source; after a switch, call Restart first.
    return Now() - start_;
}

void EventClock::SetSourceForTesting(std::function<qint64()> source)
{
    Source() = std::move(source);
}
