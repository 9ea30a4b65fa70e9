// The page's skin: style sheets built from the theme colours and the page's picture folder.
// The rules of every widget of the form go into one sheet of the page, each rule tied to its
// widget by name (StyleSheets::Scoped), set before the form builds the widgets: each widget
// is polished once, with its final rules.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/ConfigIni.h"
#include "widgets/MyConmboBox.h"
#include "widgets/StyleSheets.h"

namespace {

// Bare declarations with no selector: the widget they belong to is supplied when ListSheets passes
// them through StyleSheets::Scoped.
const QString kListBackground = QStringLiteral("background-color:transparent;border:none;");

using StyleSheets::Reach;

// Appends one scoped copy of the sheet for each name, in list order, so earlier text in the page
// stays and three names add three copies. The names are plain strings matched against object names
// at run time: renaming a widget in the form without changing it here compiles, but the widget
// loses its rules.
void AddSheet(QString* page, std::initializer_list<const char*> names, const QString& sheet,
              Reach reach = Reach::Widget)
{
    // The same text goes to each name, so a sheet that mentions its own widget, as in
    // "#groupBox_4", cannot share one call; BorderSheets loops by itself for that reason.
    for (const char* name : names)
        *page += StyleSheets::Scoped(QLatin1String(name), sheet, reach);
}

// A combo box with a list view of its own as the pop-up.
void SkinCombo(MyConmboBox* combo, const QString& select, int maxVisibleItems)
{
    // Zero means the combo keeps the limit it already has.
    if (maxVisibleItems > 0)
        combo->setMaxVisibleItems(maxVisibleItems);
    combo->SetPopupSheet(StyleSheets::ComboPopup(select));
}

} // namespace

// Builds the file name from the number: 3 gives PictureDir followed by "mouse3.png". Nothing is
// put between folder and name, so PictureDir must already end with its separator.
void Buttoninterface::ApplyMousePicture(int picture)
{
    // Setting the sheet replaces the previous one, so pictures do not pile up. It sits on this
    // widget and not in the page's sheet, so a change of picture does not restyle the whole page.
    // The #widget selector keeps the picture off the child widgets.
    Form->widget->setStyleSheet(
        QStringLiteral(
            "#widget{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
        + PictureDir + QStringLiteral("mouse") + QString::number(picture) + QStringLiteral(".png);}"));
}

// Only builds text and touches no widget, which is why it can run before the form exists.
// PictureDir and ButtonColor must be set by then, because their values are copied into the text; a
// later change needs a new sheet.
QString Buttoninterface::PageSheet() const
{
    const QString option = QStringLiteral("Option");
    ConfigIni* config = ConfigIni::Instance();
    const QString text = config->ColorText(option, QStringLiteral("ComboxTextColor"));
    const QString select = config->ColorText(option, QStringLiteral("ComboxSelectColor"));
    const QString back = config->ColorText(option, QStringLiteral("ComboxBackGroundColor"));
    // Outer widgets first: a rule of an inner widget wins a tie.
    return BorderSheets() + ListSheets() + DebounceSheets(text, select, back) + ButtonSheets()
           + StyleSheets::Scoped(QStringLiteral("ProjectChoose"),
                                 StyleSheets::Combo(PictureDir, text, back, select, true), Reach::Widget);
}

// Does what the page's sheet does not carry: the pop-up sheets, the row limits and one frame. It
// reaches through Form, so the form must have built its widgets first.
void Buttoninterface::SkinWidgets()
{
    // The same setting PageSheet reads, so the pop-ups and the combo boxes use one selection
    // colour.
    const QString select = ConfigIni::Instance()->ColorText(QStringLiteral("Option"),
                                                            QStringLiteral("ComboxSelectColor"));
    SkinCombo(Form->ProjectChoose, select, 0);
    SkinCombo(Form->DebunceRelease, select, 5);
    SkinCombo(Form->WheelDebunce, select, 5);
    // This scroll area has no rule in BorderSheets, so its frame is removed here.
    Form->scrollArea_11->setFrameShape(QFrame::NoFrame);
}

// The rules go in with Reach::Inside because they are meant for the buttons and labels within the
// named containers.
QString Buttoninterface::ListSheets() const
{
    const QString colour = QStringLiteral("color: rgb(") + ButtonColor + QStringLiteral(";);");
    // A border-image is stretched to the button's size, unlike the background-image used for the
    // rows of scrollAreaWidgetContents_11, which is drawn centred at its own size.
    const QString listPage = QStringLiteral("QToolButton{") + colour + QStringLiteral("border-image: url(") + PictureDir
                             + QStringLiteral("CMenuTitle.png);}QToolButton:checked{") + colour
                             + QStringLiteral("border-image: url(") + PictureDir
                             + QStringLiteral("CMenuTitleChecked.png); }");
    QString sheet;
    AddSheet(&sheet, {"page_3", "page_9", "page_4", "page_6", "page_7", "page_10", "page_8"}, listPage, Reach::Inside);
    AddSheet(&sheet,
             {"scrollAreaWidgetContents_3", "scrollAreaWidgetContents_4", "scrollAreaWidgetContents_6",
              "scrollAreaWidgetContents_8", "scrollAreaWidgetContents_9", "scrollAreaWidgetContents_12",
              "scrollAreaWidgetContents_10"},
             kListBackground, Reach::Inside);
    // Stops in the middle of url(, so each use has to add a file name and the closing bracket.
    const QString rowPicture = QStringLiteral("background-image: url(") + PictureDir;
    // The container is addressed by its own name, so its transparent background is not handed on
    // to the buttons and labels. The checked and unchecked rules change only the picture; border,
    // position and repeat still come from the plain QToolButton rule.
    AddSheet(&sheet, {"scrollAreaWidgetContents_11"},
             QStringLiteral("#scrollAreaWidgetContents_11{background-color:transparent;border:none;}"
                            "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
                 + colour + rowPicture + QStringLiteral("AMenuTitle.png);}QToolButton:checked{") + rowPicture
                 + QStringLiteral("AMenuTitleChecked.png); }QToolButton:unchecked{") + rowPicture
                 + QStringLiteral("AMenuTitle.png); }QLabel{color: rgb(0, 0, 0);border:0px;background-position:center;"
                                  "background-repeat:no-repeat;")
                 + rowPicture + QStringLiteral("LabelNumber.png);}"),
             Reach::Inside);
    return sheet;
}

QString Buttoninterface::DebounceSheets(const QString& text, const QString& select, const QString& back) const
{
    const QString label = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    const QString colour = QStringLiteral("color: rgb(") + label + QStringLiteral(";);");
    QString sheet;
    AddSheet(&sheet, {"label_3", "label_4", "label_5", "label_6"},
             QStringLiteral("QLabel{") + colour + QStringLiteral("}"));
    AddSheet(&sheet, {"KeyDebunce", "WheelDebunce_2"},
             QStringLiteral("QCheckBox{") + colour + QStringLiteral("}QCheckBox::indicator:checked {image: url(")
                 + PictureDir + QStringLiteral("CheckBoxChecked.png);}QCheckBox::indicator:unchecked {image: url(")
                 + PictureDir + QStringLiteral("CheckBox.png);}"));
    // StyleSheets::Combo takes back before select, while this method takes select before back. All
    // are strings, so the compiler would not notice a swap.
    AddSheet(&sheet, {"DebunceRelease", "WheelDebunce"}, StyleSheets::Combo(PictureDir, text, back, select));
    return sheet;
}

QString Buttoninterface::ButtonSheets() const
{
    QString sheet;
    // A button held down under the mouse matches both hover and pressed. The two rules weigh the
    // same and the later one wins, so pressed has to stay last or ResetClick.png would never show.
    AddSheet(&sheet, {"ImportData", "OutputData"},
             QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(")
                 + ButtonColor + QStringLiteral(";);border-image: url(") + PictureDir
                 + QStringLiteral("Reset.png);}QToolButton:hover{border-image: url(") + PictureDir
                 + QStringLiteral("ResetHover.png); }QToolButton:pressed{border-image: url(") + PictureDir
                 + QStringLiteral("ResetClick.png); }"));
    // Here too the pressed rule must follow the hover rule.
    AddSheet(&sheet,
             {"Number1", "Number2", "Number3", "Number4", "Number5", "Number6", "Number7", "Number8", "Number9",
              "Number10", "Number11", "Number12", "Number13", "Number14", "Number15", "Number16"},
             QStringLiteral("QToolButton{color: rgb(0, 0, 0);border:0px;background-position:center;"
                            "background-repeat:no-repeat;background-image: url(")
                 + PictureDir + QStringLiteral("NumberOrigin.png);}QToolButton:hover{background-image: url(")
                 + PictureDir
                 + QStringLiteral("NumberHover.png);}QToolButton:pressed{padding-left: 0px;"
                                  "background-image: url(")
                 + PictureDir + QStringLiteral("NumberClick.png);}"));

    // The first category button has no colour of its own after its picture. The rules close
    // exactly once each: a stray closing brace makes the toolkit drop the whole sheet.
    auto category = [this](const QString& normal, const QString& checked, const QString& afterPicture) {
        // The text in afterPicture lands inside the braces of the first rule, so it must be
        // complete declarations without a brace; an empty one leaves the white text colour. The
        // checked rule states its own colour and does not depend on it.
        return QStringLiteral(
                   "QToolButton{border:0px;color: rgb(255,255,255);background-position:center;"
                   "background-repeat:no-repeat;background-image: url(")
               + PictureDir + normal + QStringLiteral(");") + afterPicture
               + QStringLiteral("}QToolButton:checked{color: rgb(255,255,255);background-image: url(") + PictureDir
               + checked + QStringLiteral(");}");
    };
    const QString colour = QStringLiteral("color: rgb(") + ButtonColor + QStringLiteral(";);");
    const QString direct = QStringLiteral("BMenuTitle.png");
    const QString directChecked = QStringLiteral("BMenuTitleChecked.png");
    AddSheet(&sheet, {"LeftKey_3"}, category(direct, directChecked, QString()));
    AddSheet(&sheet, {"RightKey_3", "MidKey", "BackKey_2", "ForWardKey", "DPI_2", "DPI_3", "DPI_6", "DPI_8", "DPI_5"},
             category(direct, directChecked, colour));
    // Same rules as the buttons above, with the second pair of pictures.
    AddSheet(&sheet, {"DPI_13", "DPI_11", "DPI_10", "DPI_9", "DPI_7", "DPI_12", "DPI_4"},
             category(QStringLiteral("BMenuTitleB.png"), QStringLiteral("BMenuTitleCheckedB.png"), colour));
    // An id selector matches the whole object name, so label_3 to label_6 are not touched by this
    // rule.
    AddSheet(&sheet, {"label"},
             QStringLiteral("#label{border:0px;color: rgb(255, 255, 255);background-position:center;"
                            "background-repeat:no-repeat;background-image: url(")
                 + PictureDir + QStringLiteral("Config.png);}"));
    return sheet;
}

// PageSheet puts this text first, so on equal weight the rules of the other parts win over these.
QString Buttoninterface::BorderSheets() const
{
    QString sheet = StyleSheets::Scoped(QStringLiteral("groupBox"),
                                        QStringLiteral("#groupBox {border: 0;background-image: url(") + PictureDir
                                            + QStringLiteral("TiltleBack.png);}"),
                                        Reach::Widget);
    // The name goes in twice, once for the scope and once in the rule: groupBox_4 gives
    // "#groupBox_4 {border: 0;}".
    for (const char* name : {"groupBox_4", "groupBox_2"})
        sheet += StyleSheets::Scoped(QLatin1String(name),
                                     QLatin1Char('#') + QLatin1String(name) + QStringLiteral(" {border: 0;}"),
                                     Reach::Widget);
    // Selecting by name takes the border off the scroll area alone; a bare declaration would also
    // reach the scroll bars and contents inside it.
    for (const char* name : {"scrollArea_4", "scrollArea_3", "scrollArea_7", "scrollArea_8", "scrollArea_10",
                             "scrollArea_6", "scrollArea_9", "scrollArea_12"})
        sheet += StyleSheets::Scoped(QLatin1String(name),
                                     QLatin1Char('#') + QLatin1String(name) + QStringLiteral("{border: 0;}"),
                                     Reach::Widget);
    return sheet;
}
