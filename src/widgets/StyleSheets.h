#pragma once

// Builders of the style sheets the forms share; each returns the sheet text, to the byte,
// that the forms set with setStyleSheet.

#include <QString>

namespace StyleSheets {

// "color: rgb(<rgb>;);", or "" (no colour rule) when `rgb` is empty (an unconfigured colour).
QString ColourRule(const QString& rgb);

// <selector>{<ColourRule(rgb)>}: the text colour of a label, a check box, a tool button.
QString TextColour(const QString& selector, const QString& rgb);

// A tool button with three pictures: <dir><name>.png, and <name>Hover.png and
// <name>Click.png for the hovered and the pressed button; centred, not repeated, no border.
QString PictureButton(const QString& dir, const QString& name);

// A tool button whose picture <dir><name>.png is stretched over it and becomes
// <name>Click.png while pressed; its text takes the colour `rgb`.
QString OkButton(const QString& dir, const QString& name, const QString& rgb);

// <selector>{border-image: url(<picture>);}: a picture stretched over the whole widget.
QString Background(const QString& selector, const QString& picture);

// <selector>{…background-image: url(<picture>);<extraRules>}: a picture centred in the
// widget at its own size, not repeated, no border.
QString CentredPicture(const QString& selector, const QString& picture, const QString& extraRules = QString());

// An Option colour of Config.ini as "r,g,b" text ("" when it has fewer than three items).
QString OptionColour(const char* key);

// The combo boxes of the device pages: text, background and selection colours from the
// Option group of Config.ini, pictures from `dir`; `disabledRule` paints a disabled combo's
// text black.
QString ComboStyleSheet(const QString& dir, bool disabledRule);
// The popup list of such a combo: hovered and selected items in the selection colour.
QString ComboPopupStyleSheet();
// The sliders of the device pages: the filled part in Option/SliderColor, the handle picture from `dir`.
QString SliderStyleSheet(const QString& dir);

} // namespace StyleSheets
