#pragma once

#include <QWidget>

// The sensitivity curve as a chart of the shared point list g_curvePoints: grid, axes
// with captions, a smooth curve over a filled area, a marker per point and value boxes
// for the hovered and the dragged point. When editable, a point is dragged with the left
// button and written to the mouse as a custom-curve point when it is released.
class CurvePlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit CurvePlotWidget(QWidget* parent = nullptr);

    int Editable = 1;
    int DragIndex = -1;
    int HoverIndex = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF ToPixel(const QPointF& data) const;
    void DrawGrid(QPainter& painter) const;
    void DrawAxes(QPainter& painter) const;
    void DrawCurve(QPainter& painter) const;
    void DrawPoints(QPainter& painter) const;
    void DrawPointLabels(QPainter& painter) const;
    void DrawPointLabel(QPainter& painter, int index, bool dragged) const;
};
