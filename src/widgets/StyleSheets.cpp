#include "widgets/StyleSheets.h"

#include "device/ConfigIni.h"

#include <QStringList>

namespace StyleSheets {

QString ColourRule(const QString& rgb)
{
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
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
           + ColourRule(rgb) + QStringLiteral("border-image: url(") + picture
           + QStringLiteral(".png);}QToolButton:pressed{border-image: url(") + picture
           + QStringLiteral("Click.png); }");
}

QString Background(const QString& selector, const QString& picture)
{
    return selector + QStringLiteral("{border-image: url(") + picture + QStringLiteral(");}");
}

QString CentredPicture(const QString& selector, const QString& picture, const QString& extraRules)
{
    return selector
           + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
           + picture + QStringLiteral(");") + extraRules + QLatin1Char('}');
}

QString EdgedPicture(const QString& selector, const QString& picture)
{
    return selector + QStringLiteral("{border-width:3px 1px 1px 1px;border-image: url(") + picture
           + QStringLiteral(") 3 1 1 1 stretch;}");
}

QString TextArea(const QString& selector, const QString& rgb)
{
    return selector + QLatin1Char('{') + ColourRule(rgb) + QStringLiteral("background: transparent;border: 0px;}");
}

QString Combo(const QString& dir, const QString& text, const QString& back, const QString& select)
{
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
           + QStringLiteral(
               "); }QComboBox:disabled{color: rgb(100, 106, 114);border: 1px solid rgb(59, 66, 75);"
               "border-image: none;background-color: rgb(26, 30, 35);}"
               "QComboBox::drop-down:disabled{background: transparent;}QComboBox::down-arrow:disabled{image: none;}");
}

QString ComboPopup(const QString& select)
{
    return QStringLiteral("QListView::item:selected{background-color: rgb(") + select
           + QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select + QStringLiteral(");}");
}

QString Slider(const QString& dir, const QString& colour)
{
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
    return QStringLiteral("background-color:  rgb(57, 57, 57);");
}

QString FirmwareProgressBar()
{
    return QStringLiteral(
        "QProgressBar{border: 2px solid grey;border-radius: 5px;background: transparent;color: white;"
        "text-align: center;}QProgressBar::chunk{background-color: rgb(80, 240, 0);width: 20px;}");
}

QString StockDialog(const QString& dialogClass, const QString& arrowDir)
{
    // Styled, a number box's step buttons lose the platform's arrows: they take pictures, in
    // buttons one above the other, each as tall as the picture and a pixel around it.
    const QString arrows =
        arrowDir.isEmpty()
            ? QString()
            : QStringLiteral(
                  "%1 QAbstractSpinBox{min-height: 22px;padding-right: 16px;}"
                  "%1 QAbstractSpinBox::up-button,%1 QAbstractSpinBox::down-button{subcontrol-origin: border;"
                  "width: 16px;height: 12px;background-color: rgb(37, 42, 49);border: 1px solid rgb(60, 66, 75);}"
                  "%1 QAbstractSpinBox::up-button{subcontrol-position: top right;}"
                  "%1 QAbstractSpinBox::down-button{subcontrol-position: bottom right;}"
                  "%1 QAbstractSpinBox::up-button:hover,%1 QAbstractSpinBox::down-button:hover{"
                  "border-color: rgb(0, 145, 213);}"
                  "%1 QAbstractSpinBox::up-arrow{image: url(%2SpinUp.png);width: 14px;height: 10px;}"
                  "%1 QAbstractSpinBox::down-arrow{image: url(%2SpinDown.png);width: 14px;height: 10px;}"
                  "%1 QAbstractSpinBox::up-arrow:off,%1 QAbstractSpinBox::up-arrow:disabled{"
                  "image: url(%2SpinUpOff.png);}"
                  "%1 QAbstractSpinBox::down-arrow:off,%1 QAbstractSpinBox::down-arrow:disabled{"
                  "image: url(%2SpinDownOff.png);}")
                  .arg(dialogClass, arrowDir);
    return QStringLiteral(
               "%1,%1 QMessageBox{background-color: rgb(26, 30, 35);}"
               "%1 QLabel,%1 QCheckBox{color: rgb(230, 233, 237);}"
               "%1 QLineEdit,%1 QAbstractSpinBox,%1 QComboBox,%1 QAbstractItemView{"
               "background-color: rgb(17, 20, 24);color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);"
               "selection-background-color: rgb(0, 145, 213);selection-color: rgb(255, 255, 255);}"
               "%1 QPushButton,%1 QToolButton{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
               "border: 1px solid rgb(60, 66, 75);}"
               "%1 QPushButton{padding: 3px 10px;}"
               "%1 QPushButton:hover,%1 QToolButton:hover{border-color: rgb(0, 145, 213);}"
               "%1 QPushButton:disabled{color: rgb(110, 116, 124);}"
               "%1 QHeaderView::section{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
               "border: none;padding: 2px 6px;}"
               "%1 QScrollBar{background-color: rgb(30, 30, 30);}"
               "%1 QScrollBar:vertical{width: 10px;}%1 QScrollBar:horizontal{height: 10px;}"
               "%1 QScrollBar::handle{background-color: rgb(117, 117, 117);border-radius: 3px;}"
               "%1 QScrollBar::handle:vertical{min-height: 30px;}"
               "%1 QScrollBar::handle:horizontal{min-width: 30px;}"
               "%1 QScrollBar::add-line,%1 QScrollBar::sub-line{width: 0px;height: 0px;}"
               "%1 QScrollBar::add-page,%1 QScrollBar::sub-page{background: none;}"
               "%1 QAbstractScrollArea::corner{background-color: rgb(30, 30, 30);}")
               .arg(dialogClass)
           + arrows;
}

QString OptionColour(const char* key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QLatin1String(key));
}

QString ComboStyleSheet(const QString& dir)
{
    return Combo(dir, OptionColour("ComboxTextColor"), OptionColour("ComboxBackGroundColor"),
                 OptionColour("ComboxSelectColor"));
}

QString ComboPopupStyleSheet()
{
    return ComboPopup(OptionColour("ComboxSelectColor"));
}

QString SliderStyleSheet(const QString& dir)
{
    return Slider(dir, OptionColour("SliderColor"));
}

QString Toggle(const QString& selector, const QString& dir)
{
    return selector
           + QStringLiteral(
               "{color: rgb(255, 255, 255);border:0px;background-position:center;background-repeat:"
               "no-repeat;background-image: url(")
           + dir + QStringLiteral("Close.png);}") + selector + QStringLiteral(":checked {background-image: url(") + dir
           + QStringLiteral("Open.png);}");
}

QString ScrollBar(const QString& dir)
{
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

QString PopupScrollBar()
{
    return QStringLiteral(
               "QScrollBar:vertical{width:%1px;margin:0px;background:rgb(30,30,30);}"
               "QScrollBar::handle:vertical{background:rgb(117,117,117);border-radius:3px;min-height:20px;"
               "margin:2px;}"
               "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;}"
               "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgb(30,30,30);}")
        .arg(PopupScrollBarWidth);
}

namespace {

// One selector of a sheet set on the widget `id` (#<name>), as selectors of an ancestor's sheet.
QString ScopedSelector(const QString& id, const QString& selector, Reach reach)
{
    const QString trimmed = selector.trimmed();
    if (trimmed.startsWith(id)
        && (trimmed.size() == id.size() || QStringLiteral(" :[.").contains(trimmed.at(id.size()))))
        return trimmed;
    int type = 0;
    while (type < trimmed.size() && (trimmed.at(type).isLetterOrNumber() || trimmed.at(type) == QLatin1Char('_')))
        ++type;
    QStringList scoped;
    if (type > 0)
        scoped.append(trimmed.left(type) + id + trimmed.mid(type));
    else if (trimmed.startsWith(QLatin1Char('*')))
        scoped.append(id + trimmed.mid(1));
    else if (!trimmed.startsWith(QLatin1Char('#')))
        scoped.append(id + trimmed);
    if (reach == Reach::Inside)
        scoped.append(id + QLatin1Char(' ') + trimmed);
    return scoped.join(QLatin1Char(','));
}

} // namespace

QString Scoped(const QString& name, const QString& sheet, Reach reach)
{
    const QString id = QLatin1Char('#') + name;
    if (!sheet.contains(QLatin1Char('{')))
        return ScopedSelector(id, QStringLiteral("*"), reach) + QLatin1Char('{') + sheet + QLatin1Char('}');
    QString scoped;
    for (const QString& rule : sheet.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
        const int open = rule.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue; // blank text between rules
        QStringList selectors;
        for (const QString& selector : rule.left(open).split(QLatin1Char(',')))
            selectors.append(ScopedSelector(id, selector, reach));
        scoped += selectors.join(QLatin1Char(',')) + rule.mid(open) + QLatin1Char('}');
    }
    return scoped;
}

} // namespace StyleSheets
