#pragma once

// Builders of the style sheets the forms share; each returns the sheet text, to the byte,
// that the forms set with setStyleSheet.

#include <QString>

namespace StyleSheets {

// The folder `folder` (as "Dialog") of the program's pictures, with the trailing slash, as
// every sheet names it: "shippedpictures:<folder>/", a prefix of PictureFolders that leads to
// <appdir>/Picture. The path of the folder the program stands in never enters a sheet, so the
// sheets parse and find their pictures whatever its name holds: an unquoted url() of the path
// itself is refused at an apostrophe, '&', '$', a lone '"' or a letter such as 'ü', and reads a
// '\' as an escape. The device page's pages name theirs through PagePictures::Dir, which holds
// them back until a device is opened.
QString PictureDir(const QString& folder);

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

// <selector>{<ColourRule(rgb)>background-color: transparent;border: 1px solid rgb(128,128,128);}:
// a field the user types in over a dialog's dark frame. The platform's light base would hide
// the light text; see-through, the text stands on the frame, inside a grey outline.
QString TextField(const QString& selector, const QString& rgb);

// <selector>{border-image: url(<picture>);}: a picture stretched over the whole widget.
QString Background(const QString& selector, const QString& picture);

// <selector>{…background-image: url(<picture>);<extraRules>}: a picture centred in the
// widget at its own size, not repeated, no border.
QString CentredPicture(const QString& selector, const QString& picture, const QString& extraRules = QString());
// A dialog's background picture (an accent line of 3 px on top, an edge of 1 px around)
// stretched to a frame of any size, its edges kept as they are.
QString EdgedPicture(const QString& selector, const QString& picture);
// Text that can be selected and scrolled, in `rgb` on no background and no border.
QString TextArea(const QString& selector, const QString& rgb);

// The combo box of the option panels: body, arrows and pop-up background are pictures
// of `dir`; `text`, `back` and `select` are the Option colours ComboxTextColor,
// ComboxBackGroundColor and ComboxSelectColor. `disabledRule` adds black text while disabled;
// without it a disabled box looks as it does in use.
QString Combo(const QString& dir, const QString& text, const QString& back, const QString& select,
              bool disabledRule = false);
// The sheet of the QListView that such a combo takes as its pop-up view.
QString ComboPopup(const QString& select);
// The horizontal slider of the option panels: handle picture HuaKuai.png of `dir`,
// the filled side in the Option colour SliderColor.
QString Slider(const QString& dir, const QString& colour);
// A read-only number box beside a slider: text in `colour`, no frame, no background.
QString ValueBox(const QString& colour);
// The grey rule the lighting panels draw between a slider group and the next.
QString SeparatorLine();
// The firmware dialogs' progress bar: a grey rounded border, no background of its own,
// white centred text and green chunks 20 px wide.
QString FirmwareProgressBar();

// An Option colour of Config.ini as "r,g,b" text ("" when it has fewer than three items).
QString OptionColour(const char* key);
// Combo, its pop-up and Slider in the Option colours of Config.ini (ComboxTextColor,
// ComboxBackGroundColor, ComboxSelectColor, SliderColor).
QString ComboStyleSheet(const QString& dir, bool disabledRule);
QString ComboPopupStyleSheet();
QString SliderStyleSheet(const QString& dir);

// An on/off tool button <selector> with white text: <dir>Close.png while unchecked,
// <dir>Open.png while checked, centred, not repeated, no border.
QString Toggle(const QString& selector, const QString& dir);

// The pages' dark vertical scroll bar, ScrollBarWidth wide: a grey handle on a dark track,
// the arrows the pictures Up.png and Down.png of `dir` on dark buttons at both ends.
constexpr int ScrollBarWidth = 20;
QString ScrollBar(const QString& dir);
// Which widgets a sheet set on one widget reaches: the widget only (with whatever its own
// rules name below it, e.g. a combo box's pop-up), or every widget inside it as well.
enum class Reach { Widget, Inside };

// `sheet`, written to be set on the widget named `name`, rewritten to reach the same widgets
// from a sheet set on one of that widget's ancestors: each selector is tied to the widget
// itself (<type>#<name>…) and, with Reach::Inside, to the widgets inside it (#<name> …); a
// selector that already begins with #<name> stays; bare declarations stand for `*`.
// A page sets the rules of all its widgets this way once, in one sheet, once its form has
// built them. Every rule reaching inside costs a look up the parents
// of each widget it might style: keep Reach::Inside to the widgets that hold what it styles.
QString Scoped(const QString& name, const QString& sheet, Reach reach);

} // namespace StyleSheets
