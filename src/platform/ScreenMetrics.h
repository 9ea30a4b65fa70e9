#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>

namespace platform {

// What the program asks of the screen: the logical DPI that fonts are scaled
// by, and the colour under a point for the colour board of the light panels.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual double logicalDpiX() const = 0;
    virtual double grabScale() const = 0;
    virtual QColor pixelAt(const QPoint& globalPos) const = 0; // invalid QColor: no grab possible

    static ScreenMetrics& instance();                          // the screens of the running application
    static void setInstanceForTesting(ScreenMetrics* metrics); // nullptr restores
};

int DesktopWidthBeforeApplication();       // 0 = unknown
QByteArray ScaleFactorForWidth(int width); // "" for width <= 1920, else the whole quotient by 1920
float FontFactor(double logicalDpi);       // 96 / dpi in single precision

} // namespace platform
