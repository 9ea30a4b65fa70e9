#pragma once

// What Qt draws by itself, to set beside what the program shows: the platform's style with no
// sheet of the program's, neither the application's nor a page's.

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace kvtest {

// Runs `draw` with the application's sheet set aside, and puts the sheet back: widgets that
// `draw` makes without a parent take no sheet of the program's at all.
void WithoutProgramSheets(const std::function<void()>& draw);

// The widget's own painting, without its children and without the background behind it,
// over a picture filled with `ground`.
QImage OwnPainting(class QWidget* widget, const QColor& ground);

// The bounding box of the pixels in which the two pictures differ; null when they agree.
// Pictures of different sizes differ everywhere.
QRect Difference(const QImage& a, const QImage& b);

// "x, y, w x h", for messages.
QString Describe(const QRect& rect);

} // namespace kvtest
