/*
 * Builds Qt style sheet text by joining fixed rules with the selectors, picture paths and colours
 * passed in. Builders that take a picture folder append file names straight to it, so `dir` has to
 * end in a slash, as PictureDir returns it. The combo, pop-up and slider builders that take no
 * colours look them up through OptionColour and hand them to the plain ones. Scoped works on a
 * finished sheet: it rewrites the selectors and leaves the declarations as they are.
 */
#include "widgets/StyleSheets.h"

#include "device/ConfigIni.h"
#include "platform/AppPaths.h"
#include "widgets/PictureFolders.h"

#include <QStringList>

namespace StyleSheets {

QString PictureDir(const QString& folder)
{
    static const QString prefix = QStringLiteral("shippedpictures");
    // Pointed anew at each call: the program's folder may be another by now (a test's).
    PictureFolders::Lead(prefix, platform::AppPaths::appDir() + QStringLiteral("/Picture"));
    return prefix + QLatin1Char(':') + folder + QLatin1Char('/');
}

QString ColourRule(const QString& rgb)
{
    // An empty colour drops the whole declaration, so the builders using this still give a
    // complete rule: TextColour("QLabel", "") is "QLabel{}".
    return rgb.isEmpty() ? QString() : QStringLiteral("color: rgb(") + rgb + QStringLiteral(";);");
}

QString TextColour(const QString& selector, const QString& rgb)
{
    return selector + QLatin1Char('{') + ColourRule(rgb) + QLatin1Char('}');
}

QString TextField(const QString& selector, const QString& rgb)
{
    return selector + QLatin1Char('{') + ColourRule(rgb)
           + QStringLiteral("background-color: transparent;border: 1px solid rgb(128,128,128);}");
}

QString PictureButton(const QString& dir, const QString& name)
{
    // `name` comes without its extension: "Add" leads to Add.png, AddHover.png and AddClick.png.
    // The hover and pressed rules change only the picture and take the rest from the first rule.
    // Pressed has to stand after hover: a button pressed with the mouse is hovered too, and of two
    // equally specific rules the later one wins.
    const QString picture = dir + name;
    return QStringLiteral("QToolButton{border:0px;background-image: url(") + picture
           + QStringLiteral(
               ".png);background-position:center;background-repeat:no-repeat;}"
               "QToolButton:hover{background-image: url(")
           + picture + QStringLiteral("Hover.png);}QToolButton:pressed{background-image: url(") + picture
           + QStringLiteral("Click.png);}");
}

QString OkButton(const QString& dir, const QString& name, const QString& rgb)
{
    const QString picture = dir + name;
    // There is no hover rule, so the picture changes only on a press. The pressed rule names no
    // colour, and the text keeps the one from the first rule.
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
           + ColourRule(rgb) + QStringLiteral("border-image: url(") + picture
           + QStringLiteral(".png);}QToolButton:pressed{border-image: url(") + picture
           + QStringLiteral("Click.png); }");
}

QString Background(const QString& selector, const QString& picture)
{
    // `picture` is the full name with its extension, unlike the `name` of PictureButton.
    return selector + QStringLiteral("{border-image: url(") + picture + QStringLiteral(");}");
}

QString CentredPicture(const QString& selector, const QString& picture, const QString& extraRules)
{
    // `extraRules` goes inside the same braces and last, so it can override the declarations
    // before it. It has to be plain declarations, not a rule with its own selector.
    return selector
           + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
           + picture + QStringLiteral(");") + extraRules + QLatin1Char('}');
}

QString EdgedPicture(const QString& selector, const QString& picture)
{
    // The slices 3 1 1 1 (top, right, bottom, left) equal the border widths, so the edges are
    // drawn at their own thickness and only the middle stretches. Change both together.
    return selector + QStringLiteral("{border-width:3px 1px 1px 1px;border-image: url(") + picture
           + QStringLiteral(") 3 1 1 1 stretch;}");
}

QString TextArea(const QString& selector, const QString& rgb)
{
    return selector + QLatin1Char('{') + ColourRule(rgb) + QStringLiteral("background: transparent;border: 0px;}");
}

QString Combo(const QString& dir, const QString& text, const QString& back, const QString& select, bool disabledRule)
{
    // The colours are bare "r,g,b" lists, as the rgb( ) around them is written here. Both endings
    // of the last line close the item view's rule; the longer one then adds the disabled rule.
    return QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text
           + QStringLiteral("); border-image: url(") + dir
           + QStringLiteral("ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(") + back
           + QStringLiteral(");} QComboBox::down-arrow{image: url(") + dir
           + QStringLiteral("Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(") + dir
           + QStringLiteral(
               "MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
               "QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: rgb(")
           + text + QStringLiteral("); border-image: url(") + dir
           + QStringLiteral("ComboboxTextBack.png);selection-background-color: rgb(") + select
           + (disabledRule ? QStringLiteral("); }QComboBox:disabled{color: rgb(0, 0, 0);}") : QStringLiteral("); }"));
}

QString ComboPopup(const QString& select)
{
    // Selection and hover share one colour, so the row under the pointer looks like the chosen
    // one.
    return QStringLiteral("QListView::item:selected{background-color: rgb(") + select
           + QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select + QStringLiteral(");}");
}

QString Slider(const QString& dir, const QString& colour)
{
    // The handle is 18 px high on a groove of 5 px; the negative margins let it stand out above
    // and below the groove.
    return QStringLiteral(
               "QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
               "QSlider:handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: "
               "-9px;margin-left: 0px; margin-bottom: -9px;margin-right: 0px; border-image: url(")
           + dir
           + QStringLiteral("HuaKuai.png);} QSlider:sub-page:horizontal{border-radius: 2px;background-color: rgb(")
           + colour
           + QStringLiteral(
               ";);}QSlider:add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}");
}

QString ValueBox(const QString& colour)
{
    return QStringLiteral("QSpinBox{color: rgb(") + colour
           + QStringLiteral(";);background-color: transparent;border: 0px;}");
}

QString SeparatorLine()
{
    // Declarations without selector or braces, the form that Scoped wraps in a rule of its own.
    return QStringLiteral("background-color:  rgb(57, 57, 57);");
}

QString FirmwareProgressBar()
{
    return QStringLiteral(
        "QProgressBar{border: 2px solid grey;border-radius: 5px;background: transparent;color: white;"
        "text-align: center;}QProgressBar::chunk{background-color: rgb(80, 240, 0);width: 20px;}");
}

QString OptionColour(const char* key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QLatin1String(key));
}

QString ComboStyleSheet(const QString& dir, bool disabledRule)
{
    return Combo(dir, OptionColour("ComboxTextColor"), OptionColour("ComboxBackGroundColor"),
                 OptionColour("ComboxSelectColor"), disabledRule);
}

QString ComboPopupStyleSheet()
{
    // The same key as the selection colour in ComboStyleSheet, so the box and its pop-up view
    // agree.
    return ComboPopup(OptionColour("ComboxSelectColor"));
}

QString SliderStyleSheet(const QString& dir)
{
    return Slider(dir, OptionColour("SliderColor"));
}

QString Toggle(const QString& selector, const QString& dir)
{
    // `selector` has to be a single one: ":checked" is appended to its end, so in a list "A,B"
    // only B would get the checked state.
    return selector
           + QStringLiteral(
               "{color: rgb(255, 255, 255);border:0px;background-position:center;background-repeat:"
               "no-repeat;background-image: url(")
           + dir + QStringLiteral("Close.png);}") + selector + QStringLiteral(":checked {background-image: url(") + dir
           + QStringLiteral("Open.png);}");
}

QString ScrollBar(const QString& dir)
{
    // The width of 20px is written out here and has to agree with ScrollBarWidth. The handle's
    // side margins of 6 and 4 px leave it 10 px wide. The top and bottom margins keep the track
    // clear of the arrow buttons. arg() applies to the second literal only and fills both its %1
    // with `dir`.
    return QStringLiteral(
               "QScrollBar:vertical{width:20px;margin:22px 0px 22px 0px;background:rgb(30,30,30);color:rgb(30,30,30);}"
               "QScrollBar::handle:vertical{background:rgb(117,117,117);border-radius:3px;min-height:30px;"
               "margin:2px 4px 2px 6px;}"
               "QScrollBar::handle:vertical:pressed{background:rgb(117,117,117);}"
               "QScrollBar::add-line:vertical{height:25px;background:rgb(30,30,30);subcontrol-position:bottom;"
               "subcontrol-origin:margin;}"
               "QScrollBar::sub-line:vertical{height:25px;background:rgb(30,30,30);subcontrol-position:top;"
               "subcontrol-origin:margin;}"
               "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgb(30,30,30);}")
           + QStringLiteral(
                 "QScrollBar::up-arrow:vertical{border-image: url(%1Up.png);width:15px;height:15px;"
                 "margin:1px 2px 1px 4px;}"
                 "QScrollBar::down-arrow:vertical{border-image: url(%1Down.png);width:15px;height:15px;"
                 "margin:1px 2px 1px 4px;}")
                 .arg(dir);
}

namespace {

// One selector of a sheet set on the widget `id` (#<name>), as selectors of an ancestor's sheet.
QString ScopedSelector(const QString& id, const QString& selector, Reach reach)
{
    const QString trimmed = selector.trimmed();
    // The character after the id is checked too, so that "#Page:hover" counts as already tied to
    // #Page but "#PageTwo" does not.
    if (trimmed.startsWith(id)
        && (trimmed.size() == id.size() || QStringLiteral(" :[.").contains(trimmed.at(id.size()))))
        return trimmed;
    // Counts the letters of a leading type name, since the id has to follow it directly: with
    // #Page, "QLabel:hover" becomes "QLabel#Page:hover".
    int type = 0;
    while (type < trimmed.size() && (trimmed.at(type).isLetterOrNumber() || trimmed.at(type) == QLatin1Char('_')))
        ++type;
    QStringList scoped;
    // Without a type the id takes the place of "*" or goes in front, so ":hover" becomes
    // "#Page:hover". A selector that starts with another widget's # name gets no form for this
    // widget itself.
    if (type > 0)
        scoped.append(trimmed.left(type) + id + trimmed.mid(type));
    else if (trimmed.startsWith(QLatin1Char('*')))
        scoped.append(id + trimmed.mid(1));
    else if (!trimmed.startsWith(QLatin1Char('#')))
        scoped.append(id + trimmed);
    // The space makes this a descendant selector: "QLabel" ends up as "QLabel#Page,#Page QLabel".
    if (reach == Reach::Inside)
        scoped.append(id + QLatin1Char(' ') + trimmed);
    return scoped.join(QLatin1Char(','));
}

} // namespace

QString Scoped(const QString& name, const QString& sheet, Reach reach)
{
    const QString id = QLatin1Char('#') + name;
    // For "color: red;" on Page this gives "#Page{color: red;}", or "#Page,#Page *{color: red;}"
    // with Reach::Inside.
    if (!sheet.contains(QLatin1Char('{')))
        return ScopedSelector(id, QStringLiteral("*"), reach) + QLatin1Char('{') + sheet + QLatin1Char('}');
    QString scoped;
    // The split takes away each closing brace, which is put back below. It relies on no '}'
    // standing inside a value.
    for (const QString& rule : sheet.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        const int open = rule.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue; // blank text between rules
        QStringList selectors;
        // Each selector of a list is tied by itself, as an id added to the list as a whole would
        // reach one entry only.
        for (const QString& selector : rule.left(open).split(QLatin1Char(',')))
            selectors.append(ScopedSelector(id, selector, reach));
        scoped += selectors.join(QLatin1Char(',')) + rule.mid(open) + QLatin1Char('}');
    }
    return scoped;
}

} // namespace StyleSheets
