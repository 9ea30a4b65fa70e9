/*
 * Puts a name into a label's text, shortening the name step by step until the wrapped text fits
 * the label's contents.
 */
#include "widgets/TextWithName.h"

#include <QFontMetrics>
#include <QLabel>

QString TextWithName(const QLabel& label, const QString& text, const QString& name)
{
    if (!text.contains(QLatin1String("%1")))
        return text;
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    const int flags = Qt::TextWordWrap | int(label.alignment());
    const auto fits = [&](const QString& shown) {
        const QRect needed = metrics.boundingRect(room, flags, shown);
        return needed.height() <= room.height() && needed.width() <= room.width();
    };
    if (fits(text.arg(name)))
        return text.arg(name);
    // About one character less per pass, and at least 1 px so that the width keeps falling.
    const int step = qMax(1, metrics.averageCharWidth());
    for (int width = metrics.horizontalAdvance(name) - step;; width -= step) {
        // A word joiner keeps the shortened name on one line: the lines may break after "…".
        QString cut = metrics.elidedText(name, Qt::ElideMiddle, qMax(width, 0));
        const QString shown = text.arg(cut.replace(QChar(0x2026), QStringLiteral("\u2026\u2060")));
        // At zero width the shortest form is returned even if it does not fit, which ends the
        // loop.
        if (width <= 0 || fits(shown))
            return shown;
    }
}
