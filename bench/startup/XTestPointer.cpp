#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <ctime>

XTestPointer::XTestPointer()
{
    display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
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
    XSync(display_, False);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
