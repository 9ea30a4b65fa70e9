/*
 * Opens one X connection for the object's lifetime and sends fake pointer events over it; MoveTo
 * and Click use the connection unchecked, so callers must see Usable() return true first.
 */
#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <ctime>
#include <unistd.h>

XTestPointer::XTestPointer()
{
    // Right after a burst of launches the server may turn a connection away for a moment.
    for (int attempt = 0; attempt < 20 && !display_; ++attempt) {
        // Twenty failed attempts sleep 19 times, about 1.9 s in all.
        if (attempt > 0)
            usleep(100000);
        display_ = XOpenDisplay(nullptr);
    }
    if (!display_) {
        problem_ = QStringLiteral("cannot open the X display \"%1\"").arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        problem_ = QStringLiteral("the X server has no XTEST extension");
        // Closed and nulled here, so Usable() turns false and the destructor does not close it
        // again.
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XTestPointer::~XTestPointer()
{
    if (display_)
        XCloseDisplay(display_);
}

void XTestPointer::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

qint64 XTestPointer::Click()
{
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    // Waits until the server has processed the press, which keeps that round trip out of the time
    // measured from the release.
    XSync(display_, False);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
