// The pie chart widget (its sector as painted, the rim drag and its limits) and the
// virtual-centre caption frame.

#include "dormant/ModePoint.h"
#include "dormant/PieChartWidget.h"

#include "PageFixture.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {

// Tests the pie widget by what it paints: a grab is turned into an image and single pixels tell
// how far the blue sector reaches. Pie keeps the widget and its centre, and turns a distance along
// the sector's middle into a press, move or release, which Send delivers at once, so a check can
// follow directly. A drag needs a press near the rim before its moves count. The caption frame is
// tested separately, by clicking its toggle and looking for device traffic.
void Send(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A point at `distance` from the centre along the middle of the sector (60 degrees).
QPointF AlongSector(QPointF centre, double distance)
{
    // Widget y grows downwards, so the sine part is negative: distance 100 gives about (50, -87).
    return centre + QPointF(distance * 0.5, -distance * std::sqrt(3.0) / 2);
}

bool PaintedBlue(QWidget& widget, QPointF point)
{
    // grab() renders the widget anew on each call, so no pending paint has to be awaited.
    const QColor colour = widget.grab().toImage().pixelColor(point.toPoint());
    return colour.blue() > 180 && colour.red() < 80;
}

struct Pie {
    PieChartWidget widget;
    QPointF centre;
    explicit Pie(QSize size)
    {
        widget.resize(size);
        widget.show();
        // QRect::center() works in whole pixels, so a side of 300 gives 149, not 150. The value is
        // not updated when the widget is resized later.
        centre = QPointF(QRect(QPoint(0, 0), size).center());
    }
    void Press(double distance)
    {
        Send(&widget, QEvent::MouseButtonPress, AlongSector(centre, distance), Qt::LeftButton, Qt::LeftButton);
    }
    void Move(double distance, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        Send(&widget, QEvent::MouseMove, AlongSector(centre, distance), Qt::NoButton, buttons);
    }
    void Release(double distance)
    {
        Send(&widget, QEvent::MouseButtonRelease, AlongSector(centre, distance), Qt::LeftButton, Qt::NoButton);
    }
    // The sector reaches `inside` but not `outside` along its middle.
    bool ReachesBetween(double inside, double outside)
    {
        // Both halves are needed: the inner point alone would also pass for a sector that is too
        // large.
        return PaintedBlue(widget, AlongSector(centre, inside)) && !PaintedBlue(widget, AlongSector(centre, outside));
    }
};

} // namespace

class TstDormantWidgets : public QObject {
    Q_OBJECT
private slots:
    void pieAfterResize_data();
    void pieAfterResize();
    void pieRimPress_data();
    void pieRimPress();
    void pieDragLimits();
    void pieResizeAfterDrag();
    void pieMoveWithoutDrag();
    void pieEdges();
    void modePointToggleOnly();
};

void TstDormantWidgets::pieAfterResize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("radius");
    // The radius is a quarter of the shorter side: 300 / 4 is 75, and 301 x 400 gives 301 / 4, or
    // 75.25.
    QTest::newRow("300 x 300") << QSize(300, 300) << 75.0;
    QTest::newRow("301 x 400") << QSize(301, 400) << 75.25;
    QTest::newRow("400 x 400") << QSize(400, 400) << 100.0;
}

void TstDormantWidgets::pieAfterResize()
{
    QFETCH(QSize, size);
    QFETCH(double, radius);
    Pie pie(size);
    QVERIFY(pie.ReachesBetween(radius - 4, radius + 4));
    // The red dot, away from the dashed edges that start at the centre.
    QCOMPARE(pie.widget.grab().toImage().pixelColor(pie.centre.toPoint() + QPoint(-2, 2)), QColor(Qt::red));
}

void TstDormantWidgets::pieRimPress_data()
{
    QTest::addColumn<double>("press");
    QTest::addColumn<bool>("drags");
    QTest::newRow("3 px outside the rim") << 78.0 << true;
    // With the rim at 75, a press 4 px inside still catches it and one 6 px inside does not, so
    // the inner limit lies between the two.
    QTest::newRow("4 px inside the rim") << 71.0 << true;
    QTest::newRow("6 px inside the rim") << 69.0 << false;
    QTest::newRow("at the centre") << 0.0 << false;
}

void TstDormantWidgets::pieRimPress()
{
    QFETCH(double, press);
    QFETCH(bool, drags);
    Pie pie(QSize(300, 300));
    pie.Press(press);
    QCOMPARE(pie.widget.cursor().shape() == Qt::SizeAllCursor, drags);
    pie.Move(120);
    QCOMPARE(pie.ReachesBetween(115, 125), drags);
    // Without a drag the sector must still end near its starting radius of 75.
    QCOMPARE(pie.ReachesBetween(71, 79), !drags);
    pie.Release(120);
    QCOMPARE(pie.widget.cursor().shape(), Qt::ArrowCursor);
}

void TstDormantWidgets::pieDragLimits()
{
    Pie pie(QSize(300, 300));
    pie.Press(75);
    pie.Move(3);
    QVERIFY(pie.ReachesBetween(17, 24));
    // Still the same press: reaching the lower limit does not end the drag, and the radius can go
    // straight on to the upper one.
    pie.Move(400);
    QVERIFY(pie.ReachesBetween(141, 149));
    pie.Release(400);
}

void TstDormantWidgets::pieResizeAfterDrag()
{
    Pie pie(QSize(300, 300));
    pie.Press(75);
    pie.Move(120);
    pie.Release(120);
    pie.widget.resize(302, 302);
    pie.centre = QPointF(150, 150);
    // Resizing drops the dragged radius of 120 and returns to a quarter of the side: 302 / 4 is
    // 75.5, so 79.5 lies 4 px outside. The size has to differ from the old one, or no resize event
    // would come.
    QVERIFY(pie.ReachesBetween(71, 79.5));
}

void TstDormantWidgets::pieMoveWithoutDrag()
{
    Pie pie(QSize(300, 300));
    pie.Move(120, Qt::NoButton);
    // The second move reports the left button as held, yet no press on the rim came before it, so
    // it must not drag either.
    pie.Move(120);
    QVERIFY(pie.ReachesBetween(71, 79));
}

void TstDormantWidgets::pieEdges()
{
    Pie pie(QSize(300, 300));
    const QImage image = pie.widget.grab().toImage();
    // Inside the sector near its two straight edges, outside it just past them.
    const auto at = [&](double degrees, double distance) {
        const double radians = qDegreesToRadians(degrees);
        const QPointF point = pie.centre + QPointF(distance * std::cos(radians), -distance * std::sin(radians));
        const QColor colour = image.pixelColor(point.toPoint());
        return colour.blue() > 180 && colour.red() < 80;
    };
    // The samples lie 8 degrees to either side of edges at 0 and 120 degrees, counted
    // counter-clockwise from the right; 240 is opposite the sector's middle.
    QVERIFY(at(8, 50) && at(112, 50));
    QVERIFY(!at(-8, 50) && !at(128, 50) && !at(240, 50));
}

void TstDormantWidgets::modePointToggleOnly()
{
    kvtest::PageFixture page;
    ModePoint frame;
    QCOMPARE(frame.objectName(), QStringLiteral("ModePoint"));
    QCOMPARE(frame.size(), QSize(578, 300));
    auto* toggle = frame.findChild<QToolButton*>("StraightLine_2");
    QVERIFY(toggle && toggle->isCheckable());
    QVERIFY(!frame.findChild<QToolButton*>("TitleButton_4")->isEnabled());
    QCOMPARE(frame.findChild<QLabel*>("label_7")->text(), QStringLiteral("调整鼠标sensor虚拟中心点"));
    // Taken before the click so that the whole flash can be compared, not just one field.
    const QByteArray before = page.MouseFlash();
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    QCOMPARE(kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QCOMPARE(page.MouseFlash(), before);
}

QTEST_MAIN(TstDormantWidgets)
#include "tst_dormant_widgets.moc"
