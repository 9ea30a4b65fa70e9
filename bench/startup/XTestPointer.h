#pragma once

// The pointer of the X server named by DISPLAY, moved and pressed through the X test
// extension, as a user's mouse would. Kept apart from the Qt sources: the X headers
// define names that clash with Qt's.

#include <QString>

struct _XDisplay;

class XTestPointer {
public:
    XTestPointer();
    ~XTestPointer();
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    // False without an X server or without its test extension.
    bool Usable() const { return display_ != nullptr; }
    // Why it is not usable.
    QString Problem() const { return problem_; }
    // Moves the pointer to a screen position; returns once the server has done it.
    void MoveTo(int x, int y);
    // Presses and releases the left button; returns the CLOCK_MONOTONIC time in ns
    // at which the release (the end of the click, where a button acts) was sent.
    qint64 Click();

private:
    _XDisplay* display_ = nullptr;
    QString problem_;
};
