#pragma once

#include <QPointF>
#include <QWidget>

// One pie sector, 120 degrees wide, filled with a blue radial gradient, with a red dot
// at its centre and dashed lines along its straight edges. Pressing on the rim and
// dragging changes the radius; every resize sets it back to a quarter of the smaller side.
class PieChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit PieChartWidget(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double DistanceFromCenter(const QPoint& point) const;
    QPointF ArcPoint(int degrees) const;

    QPointF Center{0, 0};
    double Radius = 0;
    int StartAngle = 0;
    int SpanAngle = 120;
    bool Dragging = false;
};
