/*
 * Builds the page once, then lets PostMsg signals drive it. An incoming image goes through
 * FillFromImage, which refills the panels and emits SigtVis; SetPos answers that signal and places
 * the first tab's panels. Show20KPanel and ShowLongRangePanel are the state shared between the two
 * halves: the slots set them from the model and the link, and SetPos reads them, so a slot must
 * update its flag before it emits. A language change moves the tips icons and replaces the texts
 * without touching either flag.
 */
#include "pages/advanced/Advanced.h"

#include "ui_Advanced.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AdvancedLook.h"
#include "pages/advanced/AdvancedRules.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QTabBar>

namespace {

// Only the x of a panel's tips icon depends on language and layout; this y holds for both panels
// that SetPos and SlotAllLanguage move icons in.
constexpr int TipsY = 6;

// Looked up from the selected device on each call and not kept, so the answers follow a change of
// device.
QString ModelGroup()
{
    return ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
}

// The fourth text stored under `key` (the fast-click key captions), or the key's one
// text when the table holds fewer.
QString FourthText(const LanguageTable& table, int index, const QString& key)
{
    // LanguageTexts puts the entry read last first, so with five entries read as a, b, c, d, e the
    // list is e, d, c, b, a and element 3 is b. The order of entries in the language file
    // therefore decides which caption appears.
    const QStringList texts = LanguageTexts(table, index, key);
    return texts.size() > 3 ? texts[3] : LanguageText(table, index, key);
}

} // namespace

Advanced::Advanced(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::Advanced)
    , CurveGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The form builds the first tab's controls beside the tab widget: in the tab, shown as the
    // tab widget's first page, they would be polished before they have their sheets. Moved in,
    // given their sheets, then shown, each is polished once.
    ui->FirstTabPage->setParent(ui->tab);
    // SetStyles and UpdateCurveLabelColors build their sheets from these two strings, so both must
    // be filled before either runs.
    PicturePath = advanced::PictureDir();
    LabelColor = advanced::LabelColour();
    ui->verticalScrollBar->hide();
    BuildCurveGroup();
    ui->AdvancedTab->setCurrentIndex(0);
    SetStyles();
    ui->FrameLongMode->hide();
    // With both tab bars hidden the user cannot switch pages by clicking a tab; the current index
    // changes only through code.
    ui->AdvancedTab->tabBar()->hide();
    ui->ModeTab->tabBar()->hide();

    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Advanced::SlotAllLanguage);
    PostMsg::Connect(&PostMsg::SigSleep, this, &Advanced::SlotSleep);
    PostMsg::Connect(&PostMsg::SigFormReset, this, &Advanced::SlotFormReset);
    PostMsg::Connect(&PostMsg::SigUpDataLightSensor, this, &Advanced::SlotUpDataSenSorUISensor);
    PostMsg::Connect(&PostMsg::SigUpDataSensorUIB, this, &Advanced::SlotUpDataSenSorUIB);
    PostMsg::Connect(&PostMsg::SigForm, this, &Advanced::SlotForm);
    PostMsg::Connect(&PostMsg::SigFormB, this, &Advanced::SlotFormB);
    PostMsg::Connect(&PostMsg::SigLongRangeMode, this, &Advanced::SlotLongRangeMode);
    PostMsg::Connect(&PostMsg::Sig20KOpen, this, &Advanced::Slot20KOpen);
    PostMsg::Connect(&PostMsg::SigUpData20K, this, &Advanced::SlotUpData20K);
    PostMsg::Connect(&PostMsg::SigtVis, this, &Advanced::SetPos);
    // The connections above bring later language changes only, so the current language is applied
    // once by hand.
    SlotAllLanguage(g_languageIndex);

    // The captions start grey and the type boxes disabled, as for a curve that is off. A device
    // image with CurveEnable 1 or a click on the curve switch enables them.
    UpdateCurveLabelColors(0);
    SetCurveTypeBoxesEnabled(false);
    // The panels noted their sheets while the form was built: set once, here.
    SheetAfterBuild::Apply(this);
    // Giving a widget a new parent hides it in Qt, so without this call the first tab would stay
    // empty.
    ui->FirstTabPage->show();
}

Advanced::~Advanced()
{
    delete ui;
}

// The empty body swallows the wheel: QWidget's own handler would ignore the event and so pass it
// on to the parent widget.
void Advanced::wheelEvent(QWheelEvent*)
{
}

// The scroll bar and the labels get their sheets at once, while the title markers and tips icons
// are only noted. It must therefore run before the constructor calls SheetAfterBuild::Apply.
void Advanced::SetStyles()
{
    ui->verticalScrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width: 12px;border: none;border-radius: 6px;background: #3f3f3f;margin: 0px;}"
        "QScrollBar::handle:vertical{background: #5B5B5B;border-radius: 5px;min-height: 20px;}"
        "QScrollBar::handle:vertical:hover{background: #666666;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height: 0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background: none;}"));
    advanced::MakeTitleMarker(ui->TitleButton, PicturePath);
    advanced::MakeTitleMarker(ui->TitleButton_5, PicturePath);
    for (QLabel* label : {ui->label, ui->label_2, ui->label_4})
        label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), LabelColor));
    advanced::MakeTipsIcon(ui->Error, PicturePath);
    advanced::MakeTipsIcon(ui->Error_4, PicturePath);
    SetCurveStyles();
}

// Values 1 to 6 stand for tab indexes 0 to 5, so value 3 opens tab 2; a value outside that range
// leaves the tab as it is. setupUi connects this slot by its name.
void Advanced::on_verticalScrollBar_valueChanged(int value)
{
    if (value >= 1 && value <= 6)
        ui->AdvancedTab->setCurrentIndex(value - 1);
}

bool Advanced::ModelHas20K() const
{
    return ConfigIni::Instance()->IntValue(ModelGroup(), QStringLiteral("20KPS")) == 1;
}

bool Advanced::ModelHasLongRange() const
{
    // "-1" marks a model without long range; a model group without the key has none either.
    const QStringList items = ConfigIni::Instance()->ValueList(ModelGroup(), QStringLiteral("Adveanced"));
    // The empty test has to come first, because first() must not be called on an empty list.
    return !items.isEmpty() && items.first() != QLatin1String("-1");
}

// Lays the first tab out from the two panel flags; the argument is unused. Call it after a flag
// changes, since showing or hiding a panel does not move the ones below it.
void Advanced::SetPos(int)
{
    // Angle tuning is offered on models with 20K scanning, and this asks the configuration
    // directly, not the flag.
    ui->FrameAngle->setVisible(ModelHas20K());
    const advanced::FirstTabPlaces places = advanced::FirstTabLayout(Show20KPanel, ShowLongRangePanel);
    ui->FrameFPS->setVisible(Show20KPanel);
    ui->FrameLongMode->setVisible(ShowLongRangePanel);
    // A hidden panel is not moved, so its entry in the places has no effect.
    if (Show20KPanel)
        ui->FrameFPS->move(0, places.Fps20KY);
    if (ShowLongRangePanel)
        ui->FrameLongMode->move(0, places.LongRangeY);
    ui->FrameAngle->move(0, places.AngleY);
    const advanced::TipsPlaces tips = advanced::LayoutTipsPlaces(g_languageCode, Show20KPanel, ShowLongRangePanel);
    ui->FrameFPS->MoveTips(tips.Fps20KX, TipsY);
    ui->FrameAngle->MoveTips(tips.AngleX, TipsY);
}

// The texts come from the index given, but the icon places come from g_languageCode, so that
// global must already hold the new language when this slot runs.
void Advanced::SlotAllLanguage(int index)
{
    const advanced::TipsPlaces tips = advanced::LanguageTipsPlaces(g_languageCode);
    advanced::MoveTo(ui->Error, tips.SleepX, 53);
    ui->FrameFPS->MoveTips(tips.Fps20KX, TipsY);
    ui->FrameAngle->MoveTips(tips.AngleX, TipsY);
    advanced::MoveTo(ui->Error_4, tips.CurveX, 54);
    SetCurveTexts(index);
    SetPageTexts(index);
}

void Advanced::SetPageTexts(int index)
{
    // The option table is keyed by the sleep code in decimal, and list item i shows the code
    // SleepCodes[i]. SleepIndexOfCode relies on the same order when an image selects an item.
    for (int item = 0; item < int(advanced::SleepCodes.size()); ++item)
        ui->frameClose->SetItemText(item, LanguageText(g_langMousePerformanceOptions, index,
                                                       QString::number(advanced::SleepCodes[size_t(item)])));
    ui->label->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("SleepTime")));
    ui->Error->setToolTip(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("SleepTimeTips")));
    FastClick* fast = ui->FrameFastClick;
    fast->SetLabelText(0, LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("QuickTrigger")));
    fast->SetLabelText(1, FourthText(g_langMouseKeyOptions, index, QStringLiteral("0x0100")));
    fast->SetLabelText(2, FourthText(g_langMouseKeyOptions, index, QStringLiteral("0x0200")));
    fast->SetLabelText(3, LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("Presstrigger")));
    fast->SetLabelText(4, LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("BottomTrigger")));
}

// Keeps the picture, the slider, g_lastAngle and the number text on one value; changing one alone
// would let them disagree.
void Advanced::ShowAngle(int angle)
{
    ui->FrameAngle->SetPictureAngle(angle);
    ui->FrameAngle->SetAngleSilently(angle);
    g_lastAngle = angle;
    ui->FrameAngle->SetAngleText(AngleMove::AngleText(angle));
}

// Sets the flag and the visibility but no positions; those follow when SetPos next runs.
void Advanced::Show20KByModel()
{
    Show20KPanel = ModelHas20K();
    ui->FrameFPS->setVisible(Show20KPanel);
}

// Both kinds of image refill the same panels, but only a device image also refills the curve
// group. An applied image leaves the curve controls as they stand.
void Advanced::FillFromImage(const FlashDataMap& image, Fill kind)
{
    if (kind == Fill::DeviceImage)
        ui->FrameAngle->SetSliderEnabled(true);
    else
        ui->FrameAngle->setEnabled(true);
    ShowAngle(image.Angle);
    ui->frame->ShowDeviceValue(image.VirtualPointEnable != 0, image.VirtualPointValue);
    if (kind == Fill::DeviceImage)
        FillCurve(image);
    // A code that is not in SleepCodes gives -1, and the list then keeps its present selection.
    const int sleep = advanced::SleepIndexOfCode(image.SleepTime);
    if (sleep >= 0)
        ui->frameClose->SetIndexSilently(sleep);
    Show20KByModel();
    ui->FrameFPS->SetChecked(image.Fps20K == 1);
    // Bit 0 is the left button and bit 1 the right: a value of 2 sets the left mode off and the
    // right mode on, 3 sets both on.
    ui->FrameFastClick->SetLeftMode(image.FastClickTriggers & 0x01);
    ui->FrameFastClick->SetRightMode(image.FastClickTriggers & 0x02);
    // Comes last because SetPos reads Show20KPanel, which was set from the model above.
    PostMsg::Instance()->EmitSigtVis(0);
}

// The image passes through TakenImage::ToShow before it is shown, whereas SlotUpDataSenSorUIB
// shows its image unchanged.
void Advanced::SlotUpDataSenSorUISensor(FlashDataMap DataMap)
{
    FillFromImage(TakenImage::ToShow(DataMap), Fill::DeviceImage);
}

void Advanced::SlotUpDataSenSorUIB(FlashDataMap DataMap)
{
    FillFromImage(DataMap, Fill::AppliedImage);
}

// Puts default values into the controls directly, without an image. The angle's number text and
// g_lastAngle are set along with the slider so that the three agree.
void Advanced::SlotFormReset()
{
    ui->frameClose->SetIndexSilently(2);
    ui->FrameLongMode->hide();
    Show20KPanel = true;
    ShowLongRangePanel = true;
    ui->FrameFPS->SetChecked(false);
    ui->FrameAngle->SetAngleSilently(0);
    g_lastAngle = 0;
    ui->FrameAngle->SetAngleText(AngleMove::AngleText(0));
}

void Advanced::Slot20KOpen(bool)
{
    Show20KByModel();
}

// The member pointer names the one field wanted, so the 20K switch is refreshed without refilling
// the rest of the page.
void Advanced::SlotUpData20K(int index)
{
    ui->FrameFPS->SetChecked(TakenImage::FieldToShow(&FlashDataMap::Fps20K, index) != 0);
}

void Advanced::SlotForm()
{
    // Long range needs both a model that has it and a wireless link; a wired device hides the
    // panel.
    ShowLongRangePanel = ModelHasLongRange() && !g_selectedDevice.Wired;
    ui->FrameLongMode->setVisible(ShowLongRangePanel);
    PostMsg::Instance()->EmitSigtVis(0);
}

void Advanced::SlotFormB()
{
    SlotForm();
}

// A model without long range ignores Select, but the layout is still refreshed.
void Advanced::SlotLongRangeMode(bool Select)
{
    if (ModelHasLongRange()) {
        ui->FrameLongMode->show();
        ui->FrameLongMode->SetChecked(Select);
        ShowLongRangePanel = true;
    }
    PostMsg::Instance()->EmitSigtVis(0);
}

void Advanced::SlotSleep(int index)
{
    ui->frameClose->SelectIndex(index);
}
