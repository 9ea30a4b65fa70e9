#pragma once

// Keeps a tips icon clear of the text it explains: the icon stands at its place for the
// language wherever the text ends before it, and a gap past the text only where the text,
// in the font it is drawn with, would reach under the icon.

class QWidget;

// The right end of the text that a label or a check box draws, in its parent's coordinates.
int TextRight(const QWidget* widget);

// The x, in the caption's parent, of a tips icon meant for `placeX`: that place where the
// caption's text ends at or before it, else a gap past the text.
int TipsIconClearX(const QWidget* caption, int placeX);

// Moves `icon` (same parent as `caption`) to TipsIconClearX(caption, placeX); y stays. A check
// box keeps its width: past its text it takes no click, so an icon standing there takes
// nothing from it.
void PlaceTipsIconClearOf(QWidget* icon, const QWidget* caption, int placeX);
