#pragma once

// The program started as a user starts it, for the benchmarks that run it whole in their process.

#include "app/ProgramStart.h"

#include "HIDUsb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench {

// Notes the first paint of a top-level window.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits("DialogMain"))
            painted = true;
        return false;
    }
    bool painted = false;
};

inline void EndProgram(std::unique_ptr<ProgramStart> start)
{
    start.reset();
    StopUsbChanged();
    UsbServer_Exit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program started and painted, its device page not yet begun.
inline std::unique_ptr<ProgramStart> StartPainted(benchmark::State& state)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    auto start = std::make_unique<ProgramStart>();
    if (start->Start() != ProgramStart::Outcome::WindowShown) {
        state.SkipWithError("the top window was not shown");
        start.reset();
    }
    QElapsedTimer clock;
    clock.start();
    while (start && !watch.painted && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&watch);
    if (start && !watch.painted) {
        state.SkipWithError("the top window was never painted");
        start.reset();
    }
    return start;
}

} // namespace bench
