// The colours of the whole picture set: a near-black base, neutral greys and one accent.
#pragma once

#include <QColor>

namespace artgen {
namespace palette {

inline const QColor base{17, 20, 24};     // page and window backgrounds
inline const QColor panel{26, 30, 35};    // dialog backgrounds, list panels
inline const QColor raised{37, 42, 49};   // buttons, combo bodies, tiles
inline const QColor line{59, 66, 75};     // 1-px edges, separators, idle outlines
inline const QColor muted{139, 147, 157}; // idle glyphs, placeholder marks
inline const QColor white{255, 255, 255}; // active glyphs
inline const QColor accent{0, 145, 213};  // hover outlines, checked and pressed fills, markers

// Bodies that carry black text as well as white text.
inline const QColor midGrey{117, 117, 117};

// Only in the key-calibration pictures.
inline const QColor done{46, 204, 113};
inline const QColor failed{229, 72, 58};

} // namespace palette
} // namespace artgen
