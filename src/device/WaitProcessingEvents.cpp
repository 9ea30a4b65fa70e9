#include "device/WaitProcessingEvents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

void WaitProcessingEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
        QEventLoop pass;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 100)), &pass, &QEventLoop::quit);
        // Once the program is asked to end (QCoreApplication::exit), no loop of this thread
        // runs any more: the wait ends rather than spin on passes that return at once.
        if (pass.exec() < 0)
            return;
    }
}
