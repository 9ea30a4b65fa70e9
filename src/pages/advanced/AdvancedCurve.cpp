// The advanced page's sensitivity curve group: the curve switch, the preset and custom
// type boxes with their plots, their texts, and the refill from a device image.

#include "pages/advanced/Advanced.h"

#include "ui_Advanced.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AdvancedLook.h"
#include "pages/advanced/CurveMath.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <array>

// Type numbers 0 to CustomType index the plots, the boxes and the pages of ModeTab alike, so the
// three must stay in the same order. Only the custom plot accepts editing.
void Advanced::BuildCurveGroup()
{
    for (CurvePlotWidget* plot : {ui->PicA, ui->PicB, ui->PicC})
        plot->Editable = 0;
    ui->PicD->Editable = 1;
    LoadCurvePreset(2);
    for (int type = 0; type <= curve::CustomType; ++type)
        CurveGroup->addButton(TypeBox(type));
    // Check boxes are independent by default; the exclusive group makes checking one clear the
    // others.
    CurveGroup->setExclusive(true);
    ui->ModeTab->setCurrentIndex(0);
    // setChecked does not emit clicked, so preselecting the first type here does not run its slot
    // and no points are written to the mouse.
    ui->checkBox_3->setChecked(true);
}

void Advanced::SetCurveStyles()
{
    ui->checkBox_2->setStyleSheet(
        advanced::CheckBoxSheet(PicturePath, QStringLiteral("CheckBoxChecked.png"), QStringLiteral("CheckBox.png")));
    const QString typeSheet = advanced::CheckBoxSheet(PicturePath, QStringLiteral("LODCheck.png"),
                                                      QStringLiteral("LOD.png"));
    // The switch above has its own pair of pictures; the type boxes share this one sheet, built
    // once before the loop.
    for (int type = 0; type <= curve::CustomType; ++type)
        TypeBox(type)->setStyleSheet(typeSheet);
    ui->ModeTab->setStyleSheet(
        QStringLiteral("QTabWidget::pane {    border: 0px solid #AAAAAA;    background-color: transparent;}"));
}

void Advanced::SetCurveTexts(int index)
{
    ui->label_2->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("dpiSensitivityTitle")));
    ui->label_4->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("dpiModeTitle")));
    // Qt shows a text with <br> as rich text, where a plain newline would count as a mere space,
    // so each newline is turned into a tag.
    ui->Error_4->setToolTip(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("dpiSensitivityTips"))
                                .replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    const std::array<QLabel*, 4> captions{ui->label_8, ui->label_9, ui->label_10, ui->label_11};
    // The keys do not follow the caption positions: the first three captions take the texts 1, 2
    // and 3, and the fourth takes 0.
    const std::array<const char*, 4> keys{"1", "2", "3", "0"};
    for (size_t i = 0; i < captions.size(); ++i)
        captions[i]->setText(LanguageText(g_langMouseDpiModeOptions, index, QLatin1String(keys[i])));
    g_curveCaptionA = LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("dpiModeTipsX"));
    g_curveCaptionB = LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("dpiModeTipsY"));
}

// The captions are labels separate from the boxes, so disabling a box does not grey its caption.
// Each caller pairs this with SetCurveTypeBoxesEnabled to keep the two in step.
void Advanced::UpdateCurveLabelColors(int enabled)
{
    const QString sheet = enabled == 1 ? StyleSheets::TextColour(QStringLiteral("QLabel"), LabelColor)
                                       : QStringLiteral("QLabel{color: rgb(115,115,115);}");
    for (QLabel* label : {ui->label_8, ui->label_9, ui->label_10, ui->label_11})
        label->setStyleSheet(sheet);
}

// There is no range check: type must be 0 to 3. FillCurve tests the device's value before it calls
// this.
CurvePlotWidget* Advanced::Plot(int type) const
{
    const std::array<CurvePlotWidget*, 4> plots{ui->PicA, ui->PicB, ui->PicC, ui->PicD};
    return plots[size_t(type)];
}

// The box names run three ahead of the type, since checkBox_2 is the curve switch: type 0 is
// checkBox_3 and type 2 is checkBox_5. The range rule of Plot applies here too.
QCheckBox* Advanced::TypeBox(int type) const
{
    const std::array<QCheckBox*, 4> boxes{ui->checkBox_3, ui->checkBox_4, ui->checkBox_5, ui->checkBox_6};
    return boxes[size_t(type)];
}

void Advanced::SetCurveTypeBoxesEnabled(bool enabled)
{
    for (int type = 0; type <= curve::CustomType; ++type)
        TypeBox(type)->setEnabled(enabled);
}

// Runs on a user's click only. FillCurve sets the same box by code, which emits no clicked, so
// showing an image does not write the switch back.
void Advanced::on_checkBox_2_clicked(bool checked)
{
    SetCurveTypeBoxesEnabled(checked);
    UpdateCurveLabelColors(checked ? 1 : 0);
    SetCurveEnable(checked ? 1 : 0);
}

// Shows the chosen type, then writes its points to the mouse. Clicking the box that is already
// checked leaves it checked in an exclusive group and still emits clicked, so the points are sent
// again.
void Advanced::ChooseCurveType(bool checked, int type)
{
    if (!checked)
        return;
    // The custom type loads no preset: the points already in g_curvePoints are the ones shown and
    // sent.
    if (type != curve::CustomType)
        LoadCurvePreset(type);
    ui->ModeTab->setCurrentIndex(type);
    Plot(type)->update();
    // One write per point; a refused one ends the choice, so that no later point is sent
    // after the user was told that the mouse did not take it.
    const QVector<QPointF> points = g_curvePoints;
    // Walks a copy, so a change to g_curvePoints during the writes cannot alter what is sent. The
    // loop ends at the shorter of the list and PointCount, so a short list is not read past its
    // end.
    for (int i = 0; i < points.size() && i < curve::PointCount; ++i) {
        if (!SetCurvePoint(quint8(type), i, curve::SpeedOf(points[i]), curve::FactorOf(points[i])))
            return;
    }
}

void Advanced::on_checkBox_3_clicked(bool checked)
{
    ChooseCurveType(checked, 0);
}

void Advanced::on_checkBox_4_clicked(bool checked)
{
    ChooseCurveType(checked, 1);
}

void Advanced::on_checkBox_5_clicked(bool checked)
{
    ChooseCurveType(checked, 2);
}

void Advanced::on_checkBox_6_clicked(bool checked)
{
    ChooseCurveType(checked, curve::CustomType);
}

// Shows the image's curve state without sending anything: the boxes are set by code, and the slots
// that write listen to clicked.
void Advanced::FillCurve(const FlashDataMap& image)
{
    const bool on = image.CurveEnable == 1;
    {
        // The inner scope ends the block as soon as the box is set, so later changes signal as
        // usual.
        const QSignalBlocker blocker(ui->checkBox_2);
        ui->checkBox_2->setChecked(on);
    }
    SetCurveTypeBoxesEnabled(on);
    UpdateCurveLabelColors(on ? 1 : 0);
    const int type = image.CurveType;
    // With an unknown type the switch, boxes and captions already follow the image, while the
    // previously selected type, its page and the points stay.
    if (type < 0 || type > curve::CustomType)
        return;
    TypeBox(type)->setChecked(true);
    ui->ModeTab->setCurrentIndex(type);
    // The points are loaded before the plot is asked to repaint, so that it draws the device's
    // curve.
    LoadCurveFromDevice(image.CurvePoints);
    Plot(type)->update();
}
