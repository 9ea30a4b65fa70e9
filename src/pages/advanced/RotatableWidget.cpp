#include "pages/advanced/RotatableWidget.h"

#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <cmath>

namespace {

// Sits on each child of a turned widget: the child (background, contents and its own
// children) shows only where the turned widget draws it, never upright on its own.
// Unturned, the children paint themselves: the same pixels, without drawing them twice.
class DrawnByTheTurnedParent : public QGraphicsEffect {
public:
    DrawnByTheTurnedParent(RotatableWidget* turned, QObject* parent)
        : QGraphicsEffect(parent)
        , turned_(turned)
    {
    }

protected:
    void draw(QPainter* painter) override
    {
        if (turned_->DrawingChildren())
            drawSource(painter);
        else
            turned_->ChildPainted();
    }

private:
    RotatableWidget* turned_;
};

} // namespace

RotatableWidget::RotatableWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RotatableWidget::SetImage(const QString& path)
{
    imagePath_ = path;
    update();
}

void RotatableWidget::SetAngle(int degrees)
{
    const int rest = degrees % 360;
    angle_ = rest < 0 ? rest + 360 : rest;
    if (angle_ == 0)
        LetChildrenPaintThemselves();
    updateGeometry();
    repaint();
}

QSize RotatableWidget::sizeHint() const
{
    const QSize plain = QWidget::sizeHint();
    if (angle_ % 180 == 0)
        return plain;
    if (angle_ % 90 == 0)
        return plain.transposed();
    const double a = qDegreesToRadians(double(angle_));
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return QSize(int(std::lround(plain.width() * c + plain.height() * s)),
                 int(std::lround(plain.width() * s + plain.height() * c)));
}

QSize RotatableWidget::minimumSizeHint() const
{
    return sizeHint();
}

void RotatableWidget::ChildPainted()
{
    // A child repainted over a part of this widget (its upright place, where the
    // children draw nothing now): its turned place may lie elsewhere, so all is drawn
    // again; that pass paints the whole widget and ends here.
    if (angle_ != 0 && !paintedWhole_)
        update();
}

void RotatableWidget::paintEvent(QPaintEvent* event)
{
    paintedWhole_ = (QRegion(rect()) - event->region()).isEmpty();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int cx = width() / 2, cy = height() / 2;
    painter.translate(cx, cy);
    painter.rotate(angle_);
    painter.translate(-cx, -cy);
    DrawPicture(painter);
    DrawTurnedChildren(painter);
}

void RotatableWidget::DrawPicture(QPainter& painter) const
{
    if (imagePath_.isEmpty())
        return;
    const QPixmap picture(imagePath_);
    if (picture.isNull())
        return;
    painter.drawPixmap(rect(), picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void RotatableWidget::DrawTurnedChildren(QPainter& painter)
{
    if (angle_ == 0)
        return;
    const qreal ratio = devicePixelRatioF();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible())
            continue;
        if (!child->graphicsEffect())
            child->setGraphicsEffect(new DrawnByTheTurnedParent(this, child));
        // The child drawn upright on a picture of its own, which the turned painter lays
        // at its place (a painter's turn does not reach a child's own clipping).
        QPixmap drawn(child->size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        drawingChildren_ = true;
        child->render(&drawn, QPoint(), QRegion(), DrawWindowBackground | DrawChildren);
        drawingChildren_ = false;
        painter.save();
        painter.drawPixmap(child->pos(), drawn);
        painter.restore();
    }
}

void RotatableWidget::LetChildrenPaintThemselves()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<DrawnByTheTurnedParent*>(child->graphicsEffect()))
            child->setGraphicsEffect(nullptr);
    }
}
