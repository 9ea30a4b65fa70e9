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
        pass.exec();
    }
}
