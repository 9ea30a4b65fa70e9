/*
 * Works out from plain rectangles and page numbers what a mouse press does to the chooser, and
 * formats usage keys and bounds key counts, without touching a widget.
 */
#include "pages/buttons/ButtonPageRules.h"

namespace ButtonPageRules {

PressEffect ChooserPressEffect(int first, int second, QPoint p, bool leftButton, const ChooserRects& rects)
{
    // The chooser's own rectangle is compared with the press moved up by the height of the
    // picture area above the panel.
    const QPoint raised(p.x(), p.y() - 340);
    PressEffect effect;

    if (first != kChooserClosed) {
        const bool outside = second != kNoSubList ? !rects.groupBox.contains(p)
                                                  : !rects.rowList.contains(p) && !rects.chooser.contains(raised);
        if (outside) {
            if (!leftButton)
                return effect;
            effect.close = true;
            // The tests below then judge this same press as if the chooser had already been
            // closed, by their first branch.
            first = kChooserClosed;
            second = kNoSubList;
        }
    }
    if (!leftButton)
        return effect;

    bool clear = false;
    if (first == kChooserClosed && second == kNoSubList)
        clear = !rects.rowList.contains(p) || rects.chooser.contains(raised);
    else if (first != kChooserClosed && second == kNoSubList)
        clear = !rects.groupBox.contains(p);
    else if (first != kChooserClosed)
        clear = !rects.rowList.contains(p) && !rects.chooser.contains(p) && !rects.subList.contains(p);
    // A left press on the picture clears and closes whatever the branches above decided.
    if (rects.picture.contains(p))
        clear = true;
    if (clear)
        effect.clearRows = effect.close = true;
    return effect;
}

QString MediaLanguageKey(quint16 usage)
{
    // Only the digits are upper-cased, so the prefix keeps its small x: usage 0xB5 gives "0x00B5".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(usage, 4, 16, QLatin1Char('0')).toUpper();
}

int MirroredKeyCount(int keyNumber)
{
    // A count of 20 gives 16, and -1 gives 0.
    return qBound(0, keyNumber, int(FactoryKeyAssignments.size()));
}

} // namespace ButtonPageRules
