// Line glyphs and the few letters of the picture set, as paths in a unit box.
#pragma once

#include <QPainterPath>
#include <QString>

namespace artgen {

enum class Glyph {
    Close,
    Minus,
    Plus,
    Equal,
    Check,
    Back,
    ChevronLeft,
    ChevronRight,
    ChevronUp,
    ChevronDown,
    TriangleUp,
    TriangleDown,
    ArrowUp,
    ArrowDown,
    Info,
    Warning,
    Repair,
    Summary,
    Mouse,
    Crosshair,
    Keyboard,
    Gear,
    Light,
    Sliders,
    Clock,
    Folder,
    Plug,
    Waves,
    NoSignal,
    BoltSideways,
    Image,
};

// A glyph: lines to stroke and areas to fill, in the unit box (0,0)-(1,1), y down.
struct GlyphShape {
    QPainterPath strokes;
    QPainterPath fills;
    Qt::PenCapStyle cap = Qt::FlatCap;
};

GlyphShape glyphShape(Glyph glyph);

// Text of the class badges and marks ("1K", "?", ...), drawn as strokes so that
// no font is involved. The path fits a box of height 1; returns its width.
struct TextShape {
    GlyphShape shape;
    qreal width = 0;
};
TextShape textShape(const QString& text);

} // namespace artgen
