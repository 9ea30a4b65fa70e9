// The page's skin: style sheets built from the theme colours and the page's picture folder,
// noted while the page is built and set once its form stands (SheetAfterBuild).

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/ConfigIni.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QListView>

namespace {

const QString kListBackground = QStringLiteral("background-color:transparent;border:none;");

void SetSheet(std::initializer_list<QWidget*> widgets, const QString& sheet)
{
    for (QWidget* widget : widgets)
        SheetAfterBuild::Note(widget, sheet);
}

// A combo box with the theme's sheet and a list view of its own as the pop-up.
void SkinCombo(QComboBox* combo, const QString& sheet, const QString& select, int maxVisibleItems)
{
    SheetAfterBuild::Note(combo, sheet);
    auto* view = new QListView;
    view->setStyleSheet(StyleSheets::ComboPopup(select));
    if (maxVisibleItems > 0)
        combo->setMaxVisibleItems(maxVisibleItems);
    combo->setView(view);
}

} // namespace

void Buttoninterface::ApplyMousePicture(int picture)
{
    Form->widget->setStyleSheet(
        QStringLiteral(
            "#widget{border:0px;background-position:center;background-repeat:no-repeat;background-image: url(")
        + PictureDir + QStringLiteral("mouse") + QString::number(picture) + QStringLiteral(".png);}"));
}

void Buttoninterface::ApplyListSheets()
{
    const QString colour = QStringLiteral("color: rgb(") + ButtonColor + QStringLiteral(";);");
    const QString listPage = QStringLiteral("QToolButton{") + colour + QStringLiteral("border-image: url(") + PictureDir
                             + QStringLiteral("CMenuTitle.png);}QToolButton:checked{") + colour
                             + QStringLiteral("border-image: url(") + PictureDir
                             + QStringLiteral("CMenuTitleChecked.png); }");
    const Ui::Buttoninterface& f = *Form;
    const std::initializer_list<std::pair<QWidget*, QWidget*>> lists = {
        {f.scrollAreaWidgetContents_3, f.page_3}, {f.scrollAreaWidgetContents_4, f.page_9},
        {f.scrollAreaWidgetContents_6, f.page_4}, {f.scrollAreaWidgetContents_8, f.page_6},
        {f.scrollAreaWidgetContents_9, f.page_7}, {f.scrollAreaWidgetContents_12, f.page_10}};
    for (const auto& [contents, page] : lists) {
        SheetAfterBuild::Note(contents, kListBackground);
        SheetAfterBuild::Note(page, listPage);
    }
    const QString rowPicture = QStringLiteral("background-image: url(") + PictureDir;
    SheetAfterBuild::Note(
        f.scrollAreaWidgetContents_11,
        QStringLiteral("#scrollAreaWidgetContents_11{background-color:transparent;border:none;}"
                       "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;")
            + colour + rowPicture + QStringLiteral("AMenuTitle.png);}QToolButton:checked{") + rowPicture
            + QStringLiteral("AMenuTitleChecked.png); }QToolButton:unchecked{") + rowPicture
            + QStringLiteral("AMenuTitle.png); }QLabel{color: rgb(0, 0, 0);border:0px;background-position:center;"
                             "background-repeat:no-repeat;")
            + rowPicture + QStringLiteral("LabelNumber.png);}"));
    SheetAfterBuild::Note(f.scrollAreaWidgetContents_10, kListBackground);
    SheetAfterBuild::Note(f.page_8, listPage);
    f.scrollArea_11->setFrameShape(QFrame::NoFrame);
    SetSheet({f.groupBox_4, f.groupBox_2}, QStringLiteral("QGroupBox{border:none;}"));
}

void Buttoninterface::ApplyProfileComboSheet(const QString& text, const QString& select, const QString& back)
{
    SkinCombo(Form->ProjectChoose, StyleSheets::Combo(PictureDir, text, back, select), select, 0);
}

void Buttoninterface::ApplyDebounceSheets(const QString& text, const QString& select, const QString& back)
{
    const QString label = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    const QString colour = QStringLiteral("color: rgb(") + label + QStringLiteral(";);");
    const Ui::Buttoninterface& f = *Form;
    SetSheet({f.label_3, f.label_4, f.label_5, f.label_6}, QStringLiteral("QLabel{") + colour + QStringLiteral("}"));
    SetSheet({f.KeyDebunce, f.WheelDebunce_2},
             QStringLiteral("QCheckBox{") + colour + QStringLiteral("}QCheckBox::indicator:checked {image: url(")
                 + PictureDir + QStringLiteral("CheckBoxChecked.png);}QCheckBox::indicator:unchecked {image: url(")
                 + PictureDir + QStringLiteral("CheckBox.png);}"));
    const QString combo = StyleSheets::Combo(PictureDir, text, back, select);
    SkinCombo(f.DebunceRelease, combo, select, 5);
    SkinCombo(f.WheelDebunce, combo, select, 5);
}

void Buttoninterface::ApplyButtonSheets()
{
    const Ui::Buttoninterface& f = *Form;
    SetSheet({f.ImportData, f.OutputData},
             QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(")
                 + ButtonColor + QStringLiteral(";);border-image: url(") + PictureDir
                 + QStringLiteral("Reset.png);}QToolButton:hover{border-image: url(") + PictureDir
                 + QStringLiteral("ResetHover.png); }QToolButton:pressed{border-image: url(") + PictureDir
                 + QStringLiteral("ResetClick.png); }"));
    SetSheet({f.Number1, f.Number2, f.Number3, f.Number4, f.Number5, f.Number6, f.Number7, f.Number8, f.Number9,
              f.Number10, f.Number11, f.Number12, f.Number13, f.Number14, f.Number15, f.Number16},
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
    SheetAfterBuild::Note(f.LeftKey_3, category(direct, directChecked, QString()));
    SetSheet({f.RightKey_3, f.MidKey, f.BackKey_2, f.ForWardKey, f.DPI_2, f.DPI_3, f.DPI_6, f.DPI_8, f.DPI_5},
             category(direct, directChecked, colour));
    SetSheet({f.DPI_13, f.DPI_11, f.DPI_10, f.DPI_9, f.DPI_7, f.DPI_12, f.DPI_4},
             category(QStringLiteral("BMenuTitleB.png"), QStringLiteral("BMenuTitleCheckedB.png"), colour));
    SheetAfterBuild::Note(f.label,
                          QStringLiteral("#label{border:0px;color: rgb(255, 255, 255);background-position:center;"
                                         "background-repeat:no-repeat;background-image: url(")
                              + PictureDir + QStringLiteral("Config.png);}"));
}

void Buttoninterface::ApplyBorderSheets()
{
    const Ui::Buttoninterface& f = *Form;
    SheetAfterBuild::Note(f.groupBox, QStringLiteral("#groupBox {border: 0;background-image: url(") + PictureDir
                                          + QStringLiteral("TiltleBack.png);}"));
    for (QWidget* widget : {static_cast<QWidget*>(f.groupBox_4), static_cast<QWidget*>(f.groupBox_2),
                            static_cast<QWidget*>(f.scrollArea_4), static_cast<QWidget*>(f.scrollArea_3),
                            static_cast<QWidget*>(f.scrollArea_7), static_cast<QWidget*>(f.scrollArea_8),
                            static_cast<QWidget*>(f.scrollArea_10), static_cast<QWidget*>(f.scrollArea_6),
                            static_cast<QWidget*>(f.scrollArea_9), static_cast<QWidget*>(f.scrollArea_12)}) {
        const QString separator = widget->inherits("QGroupBox") ? QStringLiteral(" ") : QString();
        SheetAfterBuild::Note(widget,
                              QLatin1Char('#') + widget->objectName() + separator + QStringLiteral("{border: 0;}"));
    }
}
