/*
 * Answers screen questions through Qt: the primary screen's DPI and the colour of one pixel, with
 * fallbacks when no GUI application or screen exists. Callers reach the object through
 * ScreenMetrics::instance(), which a test may swap for its own. The free functions turn a width or
 * a DPI into a scale and need no application object.
 */
#include "platform/ScreenMetrics.h"

#include "platform/ServiceInstance.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace platform {
namespace {

constexpr double kDefaultDpi = 96.0;

class QtScreenMetrics : public ScreenMetrics {
public:
    double logicalDpiX() const override
    {
        // The cast gives null both without an application and for a plain QCoreApplication, so the
        // screen is asked for only when a GUI application exists.
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        if (!screen || screen->logicalDotsPerInchX() <= 0)
            return kDefaultDpi;
        return screen->logicalDotsPerInchX();
    }

    // Qt's cursor position and screen grab share the same logical coordinates.
    double grabScale() const override { return 1.0; }

    QColor pixelAt(const QPoint& globalPos) const override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        QScreen* screen = QGuiApplication::screenAt(globalPos);
        if (!screen)
            return {};
        const QPoint origin = screen->geometry().topLeft();
        // The grab counts from the screen's own corner: x 2000 on a screen that starts at 1920
        // becomes 80.
        const QImage image =
            screen->grabWindow(0, globalPos.x() - origin.x(), globalPos.y() - origin.y(), 2, 2).toImage();
        if (image.isNull())
            return {};
        return image.pixelColor(0, 0);
    }
};

} // namespace

ScreenMetrics& ScreenMetrics::instance()
{
    return ServiceInstance<ScreenMetrics>::get<QtScreenMetrics>();
}

void ScreenMetrics::setInstanceForTesting(ScreenMetrics* metrics)
{
    ServiceInstance<ScreenMetrics>::replace(metrics);
}

int DesktopWidthBeforeApplication()
{
    // Without an application object no screen is known on Linux; the
    // desktop's own scaling variables stay in force.
    return 0;
}

QByteArray ScaleFactorForWidth(int width)
{
    if (width <= 1920)
        return {};
    // Integer division drops the fraction: 2560 gives "1", 3840 gives "2".
    return QByteArray::number(width / 1920);
}

float FontFactor(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 1.0f;
    // A higher DPI gives a smaller factor: 96 gives 1.0, 120 gives 0.8.
    return float(96.0 / logicalDpi);
}

} // namespace platform
