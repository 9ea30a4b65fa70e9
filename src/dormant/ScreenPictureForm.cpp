/*
 * Dresses a ready-built dialog form: it looks up the widgets by object name, gives them style
 * sheets built from one picture folder and the configured colours, and joins the four slot buttons
 * in a group. The form must already be set up when this runs, and it must contain each name used
 * here, because the lookups are dereferenced without a test.
 */
#include "dormant/ScreenPictureForm.h"

#include "dormant/DormantSheets.h"
#include "widgets/PagePictures.h"
#include "widgets/PolishOnShow.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

template <typename T>
T* Child(QDialog* dialog, const char* name)
{
    // The search covers the whole tree below the dialog and gives null when no child has both this
    // name and this type.
    return dialog->findChild<T*>(QLatin1String(name));
}

QString SwapSheet(const QString& selector, const QString& rule, const QString& picture, const QString& state,
                  const QString& other, const QString& extra)
{
    // Builds a normal rule and a state rule that differ only in the picture, such as
    // QToolButton{border-image: url(Pic.png);} followed by QToolButton:checked{border-image:
    // url(PicHover.png);}. As extra stands directly before rule, it must be empty or end in a
    // semicolon.
    return selector + QStringLiteral("{") + extra + rule + QStringLiteral(": url(") + picture + QStringLiteral(");}")
           + selector + state + QStringLiteral("{") + rule + QStringLiteral(": url(") + other + QStringLiteral(");}");
}

} // namespace

QButtonGroup* SetUpScreenPictureForm(QDialog* dialog)
{
    const QString dir = PagePictures::Dir(QStringLiteral("ScreeInfo"));
    const QString labelColour = StyleSheets::OptionColour("LabelColor");
    const QString buttonColour = StyleSheets::ColourRule(StyleSheets::OptionColour("ButtonColor"));
    // Changing the window flags hides a widget that is already visible, so this belongs before the
    // dialog is shown.
    dialog->setWindowFlags(dormant::DialogFlags);
    // The frame's picture, the dialog's largest, is decoded when the dialog first shows.
    StyleSheetOnShow::Apply(
        Child<QWidget>(dialog, "InputPicAFrame"),
        StyleSheets::CentredPicture(QStringLiteral("#InputPicAFrame"), dir + QStringLiteral("Back.png")));
    Child<QWidget>(dialog, "CheckButton")
        ->setStyleSheet(SwapSheet(QStringLiteral("QToolButton"), QStringLiteral("background-image"),
                                  dir + QStringLiteral("Close.png"), QStringLiteral(":checked"),
                                  dir + QStringLiteral("Open.png"),
                                  QStringLiteral("border:none;color: rgb(255, 255, 255);")));
    for (const char* name : {"label", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7"})
        Child<QLabel>(dialog, name)->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), labelColour));
    auto* group = new QButtonGroup(dialog);
    group->setExclusive(true);
    for (const char* name : {"toolButtonA", "toolButtonB", "toolButtonC", "toolButtonD"}) {
        auto* slot = Child<QToolButton>(dialog, name);
        slot->setStyleSheet(SwapSheet(QStringLiteral("QToolButton"), QStringLiteral("border-image"),
                                      dir + QStringLiteral("Pic.png"), QStringLiteral(":checked"),
                                      dir + QStringLiteral("PicHover.png"), buttonColour));
        // Added without an id, the slots get Qt's automatic negative ones, -2 for toolButtonA down
        // to -5 for toolButtonD, so an id is not a slot index.
        group->addButton(slot);
    }
    for (const char* name : {"Input", "Output"})
        Child<QWidget>(dialog, name)
            ->setStyleSheet(SwapSheet(QStringLiteral("QToolButton"), QStringLiteral("border-image"),
                                      dir + QStringLiteral("Button.png"), QStringLiteral(":hover"),
                                      dir + QStringLiteral("ButtonHover.png"), buttonColour));
    Child<QSlider>(dialog, "SpeedH")
        ->setStyleSheet(dormant::HandleSlider(dir, StyleSheets::OptionColour("SliderColor")));
    Child<QWidget>(dialog, "CloseButton")->setStyleSheet(dormant::ScreenCloseButton(dir));
    ScaleWidgetFonts(dialog, ScreenFontFactor());
    PolishOnShow(dialog);
    return group;
}
