#pragma once

class QWidget;

// Which object names are handled apart: only the top window's scaling
// leaves the font of "Receive_2" alone and gives "NoApear"'s font to tool tips.
enum class FontScaleNames { None, TopWindow };

// Multiplies the point size of the font of `widget` and of every widget below it
// by `factor`, once each: a widget that inherits its size gets the scaled size of its
// parent (fonts sized in pixels are left alone). Does nothing for null.
void ScaleWidgetFonts(QWidget* widget, double factor, FontScaleNames names = FontScaleNames::None);

// The factor for the screen: 96 / logical DPI, in single precision.
double ScreenFontFactor();
