/*
 * Returns the values given at construction whatever the real display, so results that depend on
 * them repeat on any machine.
 */
#pragma once

#include "platform/ScreenMetrics.h"

namespace platform {

// A screen of fixed DPI and colour, for tests.
class FixedScreenMetrics : public ScreenMetrics {
public:
    explicit FixedScreenMetrics(double dpi, double scale = 1.0, QColor colour = QColor())
        : dpi_(dpi)
        , scale_(scale)
        , colour_(colour)
    {
    }
    double logicalDpiX() const override { return dpi_; }
    double grabScale() const override { return scale_; }
    // The point is ignored; without a colour given, the result is an invalid QColor.
    QColor pixelAt(const QPoint&) const override { return colour_; }

private:
    double dpi_;
    double scale_;
    QColor colour_;
};

} // namespace platform
