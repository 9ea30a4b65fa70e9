/*
 * Builds the sensor page, subscribes it to the PostMsg hub and labels it in the chosen language.
 * The constructor creates the form first, then sets the picture and settings paths that SetSheets
 * and ReadLevelFile depend on, and only then loads the definitions and connects the remaining
 * signals. After that the hub drives the page: data signals go to the update slots, and a language
 * change runs SlotAllLanguage again. The three option panels, the lift-off panel and the DPI
 * editor get their texts from here but place or show them themselves.
 */
#include "pages/sensor/Sensor.h"
#include "ui_Sensor.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/sensor/SensorRules.h"
#include "platform/AppPaths.h"
#include "widgets/MyConmboBox.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"
#include "widgets/TipsIcon.h"

#include <QFile>
#include <QTextStream>

#include <optional>

namespace {
// The page's own two tips icons share this row; a language change moves them only sideways.
constexpr int TipsIconY = 412;
constexpr int SleepItemsVisible = 5;
// Wider than the lift-off panel's form (131 px): past the English caption's text, its tips
// icon would be cut off at the form's edge.
constexpr int LodPanelWidth = 150;
} // namespace

Sensor::Sensor(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Sensor>())
{
    ui->setupUi(this);
    ui->frameLOD->resize(LodPanelWidth, ui->frameLOD->height());
    PicturePath = PagePictures::Dir(QStringLiteral("Sensor"));
    SettingsFolder = platform::AppPaths::userPath(QStringLiteral("usersetting/SensorPage"));
    PostMsg::Connect(&PostMsg::SigHideModel, this, &Sensor::SlotHideModel);
    PostMsg::Connect(&PostMsg::SigReadYValue, this, &Sensor::SlotReadYValue);
    // The folder is made before ReadLevelFile looks for Level.ini in it.
    platform::AppPaths::makeFolder(SettingsFolder);
    ReadLevelFile();
    SetSheets();
    FeatureModels = LoadSensorDefinitions();
    ConnectHub();
    // The hub announces only later changes, so the first texts are set by calling the slot
    // directly.
    SlotAllLanguage(g_languageIndex);
}

// Defined here, where Ui::Sensor is a complete type, as unique_ptr needs it for the deletion.
Sensor::~Sensor() = default;

void Sensor::SetSheets()
{
    for (MyConmboBox* combo : {ui->ModelChoose, ui->PerformanceOpen}) {
        combo->setStyleSheet(StyleSheets::ComboStyleSheet(PicturePath, true));
        combo->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
    }
    ui->PerformanceOpen->setMaxVisibleItems(SleepItemsVisible);
    const QString label = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    ui->label_5->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    // File names are appended directly to PicturePath, so the path must already end in its
    // separator.
    const QString tips = StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Tips.png"));
    ui->label->setStyleSheet(tips);
    ui->label_2->setStyleSheet(tips);
    // setStyleSheet replaces a widget's whole sheet, so the text colour and both indicator
    // pictures have to go in as one string.
    ui->Performance->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QCheckBox"), label)
                                   + QStringLiteral("QCheckBox::indicator:checked {image: url(") + PicturePath
                                   + QStringLiteral("CheckBoxChecked.png);}QCheckBox::indicator:unchecked {image: url(")
                                   + PicturePath + QStringLiteral("CheckBox.png);}"));
    // The # selector ties the picture to the one button of that object name, so child widgets do
    // not take it over.
    for (QToolButton* title : {ui->TitleButton, ui->TitleButton_2, ui->TitleButton_4})
        title->setStyleSheet(
            StyleSheets::Background(QLatin1Char('#') + title->objectName(), PicturePath + QStringLiteral("Title.png")));
}

void Sensor::ConnectHub()
{
    PostMsg::Connect(&PostMsg::SigUpDataLightSensor, this, &Sensor::SlotUpDataSenSorUISensor);
    PostMsg::Connect(&PostMsg::SigFormReset, this, &Sensor::SlotFormReset);
    PostMsg::Connect(&PostMsg::SigUpDataReportRate, this, &Sensor::SlotUpDataReportRate);
    PostMsg::Connect(&PostMsg::SigUpDataDPI, this, &Sensor::SlotUpDataDPI);
    PostMsg::Connect(&PostMsg::SigUpDataLOD, this, &Sensor::SlotUpDataLOD);
    PostMsg::Connect(&PostMsg::SigUpDataSensorUIB, this, &Sensor::SlotUpDataSenSorUIB);
    PostMsg::Connect(&PostMsg::SigFireOpen, this, &Sensor::SlotFireOpen);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Sensor::SlotAllLanguage);
}

// Only the first line counts. A file that is missing, empty or cannot be opened means one stage.
// Text that is no number becomes 0, which SetStageCount ignores, so the editor keeps its earlier
// count.
void Sensor::ReadLevelFile()
{
    QFile file(SettingsFolder + QStringLiteral("/Level.ini"));
    QString line;
    if (platform::OpenUserFileForReading(&file) == platform::UserFileOpen::Opened) {
        // Text mode can be set only once the file is open; it removes the carriage return of
        // Windows line ends.
        file.setTextModeEnabled(true);
        line = QTextStream(&file).readLine();
    }
    ui->frameDpi->SetStageCount(line.isEmpty() ? 1 : line.toInt());
}

// `index` picks the texts, but the icon places come from g_languageCode, so that global must
// already name the same language when this slot runs. A language without places leaves the icons
// where they are.
void Sensor::SlotAllLanguage(int index)
{
    const std::optional<sensor::PageTipsX> places = sensor::PageTipsPlaces(g_languageCode);
    if (places) {
        ui->label->move(places->Mode, TipsIconY);
        ui->label_2->move(places->Performance, TipsIconY);
        ui->frameLOD->PlaceTipsIcon();
        ui->frame->PlaceTipsIcon();
        ui->frame_3->PlaceTipsIcon();
        ui->frame_4->PlaceTipsIcon();
    }
    const auto text = [index](const char* key) { return LanguageText(g_langMouseSensor, index, QLatin1String(key)); };
    ui->frameDpi->SetTitleText(text("DPISetting"));
    ui->frameRate->SetTitleText(text("ReportRate"));
    ui->label_5->setText(text("SensorSetting"));
    ui->label_11->setText(text("SensorMode"));
    ui->label->setToolTip(text("SensorModeTips"));
    ui->frameLOD->SetTitleText(text("LOD"));
    ui->frameLOD->SetTipsText(text("LODTips"));
    ui->frame_3->SetTitleText(text("MotionSync"));
    ui->frame_3->SetTipsText(text("MotionSyncTips"));
    ui->Performance->setText(text("Performance"));
    ui->label_2->setToolTip(text("PerformanceTips"));
    // The sleep items are named by their codes.
    for (int i = 0; i < int(sensor::kSleepCodes.size()); ++i)
        ui->PerformanceOpen->setItemText(
            i, LanguageText(g_langMousePerformanceOptions, index, QString::number(sensor::kSleepCodes[size_t(i)])));
    ui->frame->SetTitleText(text("Ripple"));
    ui->frame->SetTipsText(text("RippleTips"));
    ui->frame_4->SetTitleText(text("Angle"));
    ui->frame_4->SetTipsText(text("AngleTips"));
    if (places) {
        // A caption longer than its language's place allows pushes its icon right.
        PlaceTipsIconClearOf(ui->label, ui->label_11, places->Mode);
        PlaceTipsIconClearOf(ui->label_2, ui->Performance, places->Performance);
        // The first placing ran before the new captions were set; this one works with the texts
        // now shown.
        ui->frameLOD->PlaceTipsIcon();
        ui->frame->PlaceTipsIcon();
        ui->frame_3->PlaceTipsIcon();
        ui->frame_4->PlaceTipsIcon();
    }
}
