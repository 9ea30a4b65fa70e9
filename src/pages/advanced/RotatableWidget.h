#pragma once

#include <QWidget>

// A picture scaled to the widget and turned about its centre by a whole number of degrees
// (clockwise on screen), loaded from its file at every paint. Its visible children turn with
// it: while turned, it draws them itself and they draw nothing upright on their own.
class RotatableWidget : public QWidget {
    Q_OBJECT
public:
    explicit RotatableWidget(QWidget* parent = nullptr);

    void SetImage(const QString& path);
    // Stored as 0..359; repaints at once.
    void SetAngle(int degrees);
    int Angle() const { return angle_; }

    // For the children's drawing: whether the widget is drawing them now, and a child's
    // word that it was asked to paint on its own.
    bool DrawingChildren() const { return drawingChildren_; }
    void ChildPainted();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter) const;
    void DrawTurnedChildren(QPainter& painter);
    void LetChildrenPaintThemselves();

    int angle_ = 0;
    QString imagePath_;
    bool drawingChildren_ = false;
    bool paintedWhole_ = false;
};
