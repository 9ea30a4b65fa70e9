/*
 * Renders widgets and compares the pictures pixel by pixel, so a test can set the program's look
 * beside Qt's own.
 */
#include "QtDrawn.h"

#include <QApplication>
#include <QWidget>

namespace kvtest {

void WithoutProgramSheets(const std::function<void()>& draw)
{
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    draw();
    qApp->setStyleSheet(sheet);
}

QImage OwnPainting(QWidget* widget, const QColor& ground)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(ground);
    // Empty flags replace render()'s defaults, which would draw the window background and the
    // children too.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QRect Difference(const QImage& a, const QImage& b)
{
    // Sizes 10 x 4 and 6 x 8 give a box of 10 x 8.
    if (a.size() != b.size())
        return QRect(QPoint(), a.size().expandedTo(b.size()));
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    // Starts null and grows by union: differing pixels (3, 4) and (5, 4) give 3, 4, 3 x 1.
    QRect differ;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (left.pixel(x, y) != right.pixel(x, y))
                differ |= QRect(x, y, 1, 1);
    return differ;
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace kvtest
