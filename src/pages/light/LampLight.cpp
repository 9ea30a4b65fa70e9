#include "pages/light/LampLight.h"

#include "ui_LampLight.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "language/LanguageTables.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

namespace {

// What the window shows of the page: the device page's stack starts 90 px down a 700 px
// window, and the tab's pane starts a few pixels lower still.
constexpr int VisibleHeight = 600;
// The header's separator line crosses the page 20 px down; the sheet shows, and its bar
// stands, from the first panel's top on, below it.
constexpr int SheetTop = 30;
// The page shows 879 px of its width; the bar ends a little short of the window's edge,
// over the sheet's empty right margin.
constexpr int BarRight = 875;
// Between one panel's lowest control and the title of a panel moved below it.
constexpr int PanelGap = 20;
// Below the lowest control when the sheet scrolls.
constexpr int BottomMargin = 10;

// A scroll area whose view reaches `top` pixels above the area and `right` pixels under
// its bar: the sheet stands where it would without the area, what scrolls above the area is
// cut off, and the bar covers the sheet's empty right edge.
class OverhangingScrollArea : public QScrollArea {
public:
    OverhangingScrollArea(QWidget* parent, int top, int right)
        : QScrollArea(parent)
    {
        setViewportMargins(0, -top, -right, 0);
    }
};

} // namespace

LampLight::LampLight(QWidget* parent, Building building)
    : QWidget(parent)
    , ui(new Ui::LampLight)
{
    ui->setupUi(this);
    stackOrder_ = {ui->frameEffect, ui->FrameReceiveLight, ui->FrameThreeLed, ui->FrameOneLed, ui->FrameMouseLight};
    // The frames reach well below their controls: each panel lies over the frames of the
    // panels above it, whose empty lower parts would otherwise take its clicks.
    for (QWidget* panel : stackOrder_) {
        formPlaces_ << panel->pos();
        panel->raise();
    }
    // The panels' sheet scrolls inside the part of the page the window shows, below the
    // header's line, its bar beside the panels; unscrolled, the panels stand where the form
    // puts them.
    ui->tabWidget->resize(BarRight, VisibleHeight);
    auto* scroll = new OverhangingScrollArea(ui->tab, SheetTop,
                                             ui->LightPage->width() + StyleSheets::ScrollBarWidth - BarRight);
    sheetArea_ = scroll;
    scroll->setObjectName(QStringLiteral("LightScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background: transparent;}QScrollArea > QWidget > QWidget{background: transparent;}"));
    // The bar's own sheet: through the area's, a page built in steps while hidden would lay
    // the bar out at the platform style's width.
    scroll->verticalScrollBar()->setStyleSheet(StyleSheets::ScrollBar(PagePictures::Dir(QStringLiteral("Light"))));
    scroll->setGeometry(0, SheetTop, BarRight, VisibleHeight - SheetTop);
    // Every sheet is set before any widget is polished (built in steps, the panels are
    // polished in the pass after this one): a sheet set later polishes them all again.
    ui->verticalScrollBar->hide();
    ui->tabWidget->setStyleSheet(
        QStringLiteral("QTabWidget::pane {    border: 0px solid #AAAAAA;    background-color: transparent;}"));
    ui->tabWidget->tabBar()->hide();
    ui->FrameOneLed->hide();
    // The form builds the panels beside the tab widget: the tab, shown as the tab widget's
    // first page, would polish them there. Moved under the area, then given the panels'
    // sheets, then polished or shown by the area, each widget is polished once, with its final
    // sheet (a widget polished or carrying a sheet of its own is polished again each time it
    // moves).
    ui->LightPage->setParent(scroll->viewport());
    SheetAfterBuild::Apply(this);
    if (building == Building::AtOnce)
        FinishBuilding();
}

void LampLight::FinishBuilding()
{
    sheetArea_->setWidget(ui->LightPage);
    KeepPanelsApart();
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &LampLight::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
    PostMsg::Connect(&PostMsg::SigUpDataLightLight, this, &LampLight::SlotUpDataLightUILight);
    PostMsg::Connect(&PostMsg::SigUpDataLightUIA, this, &LampLight::SlotUpDataLightUIA);
    PostMsg::Connect(&PostMsg::SigFormReset, this, &LampLight::SlotFormResetLight);
    PostMsg::Connect(&PostMsg::SigUpDataDPILed, this, &LampLight::SlotUpDataDPILed);
    PostMsg::Connect(&PostMsg::SigForm, this, &LampLight::SlotForm);
    PostMsg::Connect(&PostMsg::SigFormB, this, &LampLight::SlotFormB);
    PostMsg::Connect(&PostMsg::SigRGBValue, this, &LampLight::SlotRGBValue);
    ui->tabWidget->setCurrentIndex(0);
}

LampLight::~LampLight()
{
    delete ui;
}

void LampLight::changeEvent(QEvent*)
{
}

void LampLight::wheelEvent(QWheelEvent*)
{
}

void LampLight::on_verticalScrollBar_valueChanged(int value)
{
    if (value >= 1 && value <= 3)
        ui->tabWidget->setCurrentIndex(value - 1);
}

void LampLight::SlotAllLanguage(int index)
{
    for (int item = 0; item < 3; ++item)
        ui->frameEffect->SetModelItemText(item,
                                          LanguageText(g_langMouseDPIEffectOptions, index, QString::number(item)));
    ui->frameEffect->SetTitleText(LanguageText(g_langMouseLight, index, QStringLiteral("DPIEffect")));
    ui->frameEffect->SetSpeedLabelText(LanguageText(g_langMouseLight, index, QStringLiteral("Speed")));
    ui->frameEffect->SetBrightnessLabelText(LanguageText(g_langMouseLight, index, QStringLiteral("Brightness")));
}

bool LampLight::Switch(const char* key) const
{
    return ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), QLatin1String(key)) == 1;
}

void LampLight::ShowPanels()
{
    ui->FrameMouseLight->setVisible(Switch("MouseLight"));
    ui->FrameOneLed->setVisible(Switch("OneLed"));
    ui->FrameReceiveLight->setVisible(Switch("RecevieLight"));
    ui->FrameThreeLed->setVisible(Switch("ThreeLed"));
    KeepPanelsApart();
}

QRect LampLight::PanelControls(const QWidget* panel)
{
    QRect area;
    for (const QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool group = child->metaObject() == &QFrame::staticMetaObject
                           && child->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        area |= group ? PanelControls(child) : child->geometry();
    }
    return area.translated(panel->pos());
}

void LampLight::KeepPanelsApart()
{
    // Top to bottom, each shown panel stands where the form puts it unless its controls
    // would lie over those of a panel above it; then it moves below them all.
    QVector<QRect> placed;
    int end = 0;
    for (int i = 0; i < stackOrder_.size(); ++i) {
        QWidget* panel = stackOrder_.at(i);
        panel->move(formPlaces_.at(i));
        if (panel->isHidden())
            continue;
        QRect area = PanelControls(panel);
        if (std::any_of(placed.cbegin(), placed.cend(), [&area](const QRect& r) { return r.intersects(area); })) {
            panel->move(panel->x(), panel->y() + end + PanelGap - area.top());
            area = PanelControls(panel);
        }
        placed << area;
        end = qMax(end, area.bottom() + 1);
    }
    ui->LightPage->resize(ui->LightPage->width(), qMax(VisibleHeight, end + BottomMargin));
}

void LampLight::FillDpiLight(const FlashDataMap& image)
{
    if (image.DpiLightOn == 0)
        ui->frameEffect->ShowEffect(0);
    else if (image.DpiLightEffect == 1 || image.DpiLightEffect == 2)
        ui->frameEffect->ShowEffect(image.DpiLightEffect);
    ui->frameEffect->SetSpeed(image.DpiLightSpeed);
    ui->frameEffect->SetBrightnessLevel(light::DpiBrightnessLevel(image.DpiLightBrightness));
}

void LampLight::FillFromImage(const FlashDataMap& image, Fill kind)
{
    const RefreshingGuard refreshing(g_lightPageRefreshing);
    ui->FrameMouseLight->SetSlidersEnabled(kind == Fill::DeviceImage);
    UsbFinderC_GetDongleRGBBarMode(g_devicePath, g_receiverRgbBar);
    UsbFinderC_GetDongleIndicatorLed(g_devicePath, g_receiverIndicator);
    const ReceiverIndicatorRecord& leds = *g_receiverIndicator;
    g_lastIndicatorLedModes = {leds.Led1Mode, leds.Led2Mode, leds.Led3Mode};
    ui->FrameThreeLed->SetLed1Mode(leds.Led1Mode);
    ui->FrameThreeLed->SetLed2Mode(leds.Led2Mode);
    ui->FrameThreeLed->SetLed3Mode(leds.Led3Mode);
    g_lightPageLoaded = false;

    const ReceiverRgbBarRecord& bar = *g_receiverRgbBar;
    const int barBrightness = bar.Brightness + 1, barSpeed = bar.Speed + 1;
    ReceiveLight* receiver = ui->FrameReceiveLight;
    receiver->BlockEditorSignals(true);
    receiver->SetBrightnessSlider(barBrightness);
    g_lastReceiverLightBrightness = barBrightness;
    receiver->SetSpeedSlider(barSpeed);
    g_lastReceiverLightSpeed = barSpeed;
    receiver->SetBrightnessSpin(barBrightness);
    receiver->SetSpeedSpin(barSpeed);
    receiver->ShowColor(bar.Red, bar.Green, bar.Blue);
    receiver->BlockEditorSignals(false);
    const int barMode = bar.On != 0 ? bar.Mode : 0;
    receiver->SetModeIndex(barMode);
    g_lastReceiverLightMode = barMode;

    ui->frameEffect->SetSlidersEnabled(true);
    ui->frameEffect->EnableSliders();
    FillDpiLight(image);

    const int brightness = image.MouseLightBrightness + 1, speed = image.MouseLightSpeed + 1;
    MouseLight* mouse = ui->FrameMouseLight;
    mouse->BlockEditorSignals(true);
    mouse->SetBrightnessSlider(brightness);
    mouse->SetSpeedSlider(speed);
    mouse->SetSpeedSpin(speed);
    mouse->SetBrightnessSpin(brightness);
    mouse->ShowColor(image.MouseLightRed, image.MouseLightGreen, image.MouseLightBlue);
    mouse->BlockEditorSignals(false);
    const int mode = image.MouseLightOn != 0 ? image.MouseLightMode : 0;
    mouse->SetModeIndex(mode);
    g_lastMouseLightMode = mode;
    mouse->SetMovingOffLightChecked(image.MovingOffLight != 0);

    if (kind == Fill::DeviceImage && !g_selectedDevice.Online)
        ui->FrameOneLed->CheckOptionSilently(1);
    ShowPanels();
    if (kind == Fill::AppliedImage)
        ui->FrameOneLed->CheckOptionSilently(1);
    else
        g_lightPageLoaded = true;
}

void LampLight::SlotUpDataLightUILight(FlashDataMap DataMap)
{
    FillFromImage(TakenImage::ToShow(DataMap), Fill::DeviceImage);
}

void LampLight::SlotUpDataLightUIA(FlashDataMap DataMap)
{
    FillFromImage(DataMap, Fill::AppliedImage);
}

void LampLight::SlotFormResetLight()
{
    const RefreshingGuard refreshing(g_lightPageRefreshing);
    ui->FrameMouseLight->SetModeIndex(1);
    ui->FrameReceiveLight->SetModeIndex(1);
    g_lastMouseLightMode = 1;
    ui->FrameMouseLight->SetBrightnessSlider(10);
    ui->FrameMouseLight->SetSpeedSlider(8);
    g_lastReceiverLightMode = 1;
    ui->FrameReceiveLight->SetBrightnessSlider(10);
    g_lastReceiverLightBrightness = 10;
    ui->FrameReceiveLight->SetSpeedSlider(8);
    g_lastReceiverLightSpeed = 8;
    ui->FrameReceiveLight->SetSpeedSpin(8);
    ui->FrameReceiveLight->SetBrightnessSpin(10);
    ui->FrameMouseLight->SetBrightnessSpin(10);
    ui->FrameMouseLight->SetSpeedSpin(8);
    ui->FrameMouseLight->SetMovingOffLightChecked(false);

    ui->FrameMouseLight->setVisible(Switch("MouseLight"));
    ui->FrameOneLed->setVisible(Switch("OneLed"));
    if (Switch("OneLed"))
        ui->FrameOneLed->CheckOptionSilently(1);
    ui->FrameReceiveLight->setVisible(Switch("RecevieLight"));
    ui->FrameThreeLed->setVisible(Switch("ThreeLed"));
    KeepPanelsApart();

    ui->frameEffect->ShowEffect(ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                                QStringLiteral("LightMode")));
    ui->frameEffect->SetSpeed(3);
    ui->frameEffect->SetBrightnessLevel(5);
    ui->FrameThreeLed->SetLed1Mode(0);
    ui->FrameThreeLed->SetLed2Mode(0);
    ui->FrameThreeLed->SetLed3Mode(0);
    g_lastIndicatorLedModes = {0, 0, 0};
}

void LampLight::SlotUpDataDPILed(FlashDataMap DataMap)
{
    FillDpiLight(TakenImage::ToShow(DataMap));
}

void LampLight::ShowOneLedByCable()
{
    ui->FrameOneLed->setVisible(Switch("OneLed") && !g_selectedDevice.Wired);
    KeepPanelsApart();
}

void LampLight::SlotForm()
{
    ShowOneLedByCable();
}

void LampLight::SlotFormB()
{
    ShowOneLedByCable();
}

void LampLight::SlotRGBValue(DongleRGB* Rgb)
{
    if (!Switch("OneLed")) {
        ui->FrameOneLed->hide();
        KeepPanelsApart();
        return;
    }
    ui->FrameOneLed->show();
    KeepPanelsApart();
    const QStringList advanced = ConfigIni::Instance()->ValueList(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                                  QStringLiteral("Adveanced"));
    // A list without a second item names no receiver LED setting.
    if (advanced.size() < 2 || advanced.at(1) == QLatin1String("-1") || g_selectedDevice.Wired || !Rgb)
        return;
    if (Rgb->Mode >= 1 && Rgb->Mode <= 3)
        ui->FrameOneLed->CheckOption(Rgb->Mode - 1);
}
