// The angle tuning panel's turned mouse: turned as far as the slider goes either way,
// the whole picture shows; no part of it is cut off at the edges of its widget.

#include "TestEnvironment.h"

#include "pages/advanced/AngleMove.h"
#include "pages/advanced/RotatableWidget.h"

#include <QImage>
#include <QSlider>
#include <QtTest>

using namespace kvtest;

namespace {

// Pixels the turned mouse covers in its widget's picture.
int CoveredPixels(RotatableWidget* mouse)
{
    const QImage image = mouse->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) >= 128;
    }
    return covered;
}

} // namespace

class TstAdvancedGeometry : public QObject {
    Q_OBJECT
private slots:
    void turnedMouseShowsWhole_data();
    void turnedMouseShowsWhole();
};

void TstAdvancedGeometry::turnedMouseShowsWhole_data()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("-30 degrees") << -30;
    QTest::newRow("-15 degrees") << -15;
    QTest::newRow("+30 degrees") << 30;
}

void TstAdvancedGeometry::turnedMouseShowsWhole()
{
    QFETCH(int, angle);
    TestEnvironment env;
    AngleMove panel(nullptr);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* mouse = panel.findChild<RotatableWidget*>(QStringLiteral("widget_2"));
    QCOMPARE(panel.findChild<QSlider*>(QStringLiteral("AngleSet"))->minimum(), -30);
    const int upright = CoveredPixels(mouse);
    QVERIFY(upright > 1000); // the picture is there
    panel.SetPictureAngle(angle);
    const int turned = CoveredPixels(mouse);
    // Turning keeps the area; only the edge's smoothing may differ a little.
    QVERIFY2(qAbs(turned - upright) * 100 <= upright * 2,
             qPrintable(QStringLiteral("%1 px upright, %2 px turned").arg(upright).arg(turned)));
    // The widget stays inside the mouse's background.
    QVERIFY(mouse->parentWidget()->rect().contains(mouse->geometry()));
}

QTEST_MAIN(TstAdvancedGeometry)
#include "tst_advanced_geometry.moc"
