#include "pages/advanced/RotatableWidget.h"

#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include <cmath>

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

void RotatableWidget::SetPictureSize(const QSize& size)
{
    pictureSize_ = size;
    update();
}

void RotatableWidget::SetAngle(int degrees)
{
    const int rest = degrees % 360;
    angle_ = rest < 0 ? rest + 360 : rest;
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

void RotatableWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int cx = width() / 2, cy = height() / 2;
    painter.translate(cx, cy);
    painter.rotate(angle_);
    painter.translate(-cx, -cy);
    if (imagePath_.isEmpty())
        return;
    const QPixmap picture(imagePath_);
    if (picture.isNull())
        return;
    QRect target = rect();
    if (!pictureSize_.isEmpty()) {
        target.setSize(pictureSize_);
        target.moveTopLeft(QPoint((width() - pictureSize_.width()) / 2, (height() - pictureSize_.height()) / 2));
    }
    painter.drawPixmap(target, picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
