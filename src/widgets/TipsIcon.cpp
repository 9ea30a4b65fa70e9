/*
 * Works out where a caption's text ends and moves an icon to the right only when the text would
 * run under it.
 */
#include "widgets/TipsIcon.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Enough for the round icon to stand apart from the last letter.
constexpr int TipsIconGap = 8;
} // namespace

int TextRight(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->x() + label->contentsRect().left() + label->fontMetrics().horizontalAdvance(label->text());
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        // The style decides how far the text stands from the box's mark, so it is asked for the
        // contents' rectangle.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return box->x() + contents.left() + box->fontMetrics().horizontalAdvance(box->text());
    }
    // QRect::right() is left + width - 1; the 1 gives the edge just past the widget.
    return widget->geometry().right() + 1;
}

int TipsIconClearX(const QWidget* caption, int placeX)
{
    const int textRight = TextRight(caption);
    // For a place of 100, text ending at 100 leaves the icon there; at 101 it goes to 109.
    return textRight > placeX ? textRight + TipsIconGap : placeX;
}

void PlaceTipsIconClearOf(QWidget* icon, const QWidget* caption, int placeX)
{
    icon->move(TipsIconClearX(caption, placeX), icon->y());
}
