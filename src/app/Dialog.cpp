#include "app/Dialog.h"
#include "ui_Dialog.h"

#include "app/DevicePictures.h"
#include "app/PreVier.h"
#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/DeviceCache.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/UpDataParam.h"
#include "device/WaitProcessingEvents.h"
#include "pages/advanced/Advanced.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/light/LampLight.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroFolderListing.h"
#include "pages/macro/MacroStore.h"
#include "pages/sensor/Sensor.h"
#include "pages/settings/FormSetting.h"
#include "platform/AppPaths.h"
#include "platform/JudgedFolder.h"
#include "widgets/StyleSheets.h"

#include "HIDUsb.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace {

constexpr int kLeaveWaitMs = 100;
// The step that lists the macro folder: the button and the macro page list from it.
constexpr int kListingStep = 2;
constexpr int kLowBattery = 15;
// True on the background frame while the summary page shows.
constexpr char SummaryPageProperty[] = "summaryPage";

QString NavigationSheet(const QString& folder, const QString& normal, const QString& hover, const QString& checked)
{
    return QStringLiteral(
               "QToolButton{border: 0px;background-position:center;background-repeat:no-repeat;"
               "background-image: url(")
           + folder + normal + QStringLiteral(");}QToolButton:hover{background-image:  url(") + folder + hover
           + QStringLiteral(");}QToolButton:checked{background-image: url(") + folder + checked + QStringLiteral(");}");
}

} // namespace

Dialog::Dialog(QWidget* parent, Building building)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Dialog>())
{
    ui->setupUi(this);
    ui->LightsButton->hide();
    ui->line_8->hide();
    ui->Advanced->hide();
    ui->line_9->hide();
    picturePath_ = StyleSheets::PictureDir(QStringLiteral("Dialog"));
    if (building == Building::AtOnce) {
        while (BuildStep()) { }
        return;
    }
    // Built ahead of use, the pages are polished without their pictures until a device is
    // opened, and the page takes its background before any of its widgets is polished: a
    // sheet set on the frame later polishes every one of them again.
    pictures_ = new DevicePictures(this);
    ApplyBackground();
}

bool Dialog::BuildStep()
{
    // Built inside the stack: moving a built page into it would polish all its widgets again.
    QWidget* stack = ui->stackedWidgetDialog;
    switch (buildStep_++) {
    case 0: summaryPage_ = new PreVier(stack); return true;
    case 1: advancedPage_ = new Advanced(stack); return true;
    // The macro folder in a slice of its own.
    case kListingStep: MacroFolderListing::Latest(); return true;
    case 3: buttonPage_ = new Buttoninterface(stack, Building::InSteps); return true;
    case 4: buttonPage_->FinishBuilding(); return true;
    case 5: lightPage_ = new LampLight(stack, Building::InSteps); return true;
    case 6: lightPage_->FinishBuilding(); return true;
    case 7: macroPage_ = new Macro(stack); return true;
    case 8: sensorPage_ = new Sensor(stack); return true;
    case 9: settingsPage_ = new FormSetting(stack); return true;
    case 10: FinishBuilding(); return false;
    default: return false;
    }
}

bool Dialog::NextStepWaits() const
{
    return buildStep_ == kListingStep && platform::JudgedFolder::BeingJudged(MacroStore::Folder());
}

void Dialog::FinishBuilding()
{
    for (QWidget* page : PagesInStackOrder())
        ui->stackedWidgetDialog->addWidget(page);

    waitDialog_ = std::make_unique<UpDataParam>();
    qCDebug(lcTrace) << "Start";

    SetSheets();
    ui->label->hide();
    ui->SetButton->hide();

    navigation_ = new QButtonGroup(this);
    navigation_->setExclusive(true);
    for (QToolButton* button : {ui->PreButton, ui->Advanced, ui->ButtonMain, ui->MacroButton, ui->LightsButton,
                                ui->SensorButton, ui->FormSetting})
        navigation_->addButton(button);

    connect(ui->MinButton, &QToolButton::clicked, this, &Dialog::WindowMin);
    ui->PreButton->setChecked(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(width(), height());
    ShowPage(summaryPage_);

    PostMsg::Connect(&PostMsg::SigSecondPageChange, this, &Dialog::SlotSecondDialog);
    PostMsg::Connect(&PostMsg::SigIsUsb, this, &Dialog::SlotIsUsb);
    PostMsg::Connect(&PostMsg::SigUpDataParam, this, &Dialog::SlotUpDataParam);
    PostMsg::Connect(&PostMsg::SigStartRecord, this, &Dialog::SlotStartRecord);
    PostMsg::Connect(&PostMsg::SigBattery, this, &Dialog::SlotBattery);
    if (g_onlineCheckTimer)
        connect(g_onlineCheckTimer, &QTimer::timeout, this, &Dialog::CheckMouseOnline);
    ui->label_3->hide();
    if (pictures_)
        pictures_->Built(PagesInStackOrder());
    built_ = true;
}

bool Dialog::ReadyStep()
{
    if (!built_)
        return false;
    // Polished now, a page takes a later change of its sheets at once (a widget
    // that is polished first after such a change may keep the old picture).
    const QList<QWidget*> pages = PagesInStackOrder();
    const int step = readyStep_++;
    if (step < pages.size()) {
        pages.at(step)->ensurePolished();
        return true;
    }
    if (step == pages.size())
        ensurePolished();
    return false;
}

QList<QWidget*> Dialog::PagesInStackOrder() const
{
    return {summaryPage_, buttonPage_, sensorPage_, macroPage_, lightPage_, advancedPage_, settingsPage_};
}

Dialog::~Dialog()
{
    // Saves still waiting for their send go to their keys while every page is whole.
    SendSavedMacros(true);
    // From here on nothing reaches this page's slots, which call into the pages: the stack
    // shows the next page as each one goes, and the worker's end (the button page's
    // destructor stops it) runs the calls queued for this thread.
    disconnect(ui->stackedWidgetDialog, nullptr, this, nullptr);
    PostMsg::Instance()->disconnect(this);
    if (g_onlineCheckTimer)
        disconnect(g_onlineCheckTimer, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    delete summaryPage_;
    delete buttonPage_;
    delete lightPage_;
    delete macroPage_;
    delete sensorPage_;
    delete advancedPage_;
    delete settingsPage_;
}

void Dialog::SetSheets()
{
    const QString& folder = picturePath_;
    const QString colour = ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    if (!colour.isEmpty())
        ui->label_2->setStyleSheet(StyleSheets::TextColour(QStringLiteral("#label_2"), colour));
    ui->BatteryButtonC->setStyleSheet(QStringLiteral("#BatteryButtonC{border:0px;background-image: url(") + folder
                                      + QStringLiteral("Battery.png);background-position:center;"
                                                       "background-repeat:no-repeat;}"));
    ui->label->setStyleSheet(StyleSheets::Background(QStringLiteral("#label"), folder + QStringLiteral("Charg.png")));

    struct Pictures {
        QToolButton* button;
        const char* normal;
        const char* hover;
        const char* checked;
    };
    const Pictures navigation[] = {
        {ui->PreButton, "Pre.png", "PreHover.png", "PreHover.png"},
        {ui->ButtonMain, "Home.png", "HomeHover.png", "HomeChecked.png"},
        {ui->SensorButton, "Sensor.png", "SensorHover.png", "SensorChecked.png"},
        {ui->MacroButton, "Macro.png", "MacroHover.png", "MacroChecked.png"},
        {ui->LightsButton, "Light.png", "LightHover.png", "LightChecked.png"},
        {ui->Advanced, "Advance.png", "AdvanceHover.png", "AdvanceHover.png"},
        {ui->FormSetting, "Setting.png", "SettingHover.png", "SettingClick.png"},
    };
    for (const Pictures& p : navigation)
        p.button->setStyleSheet(
            NavigationSheet(folder, QLatin1String(p.normal), QLatin1String(p.hover), QLatin1String(p.checked)));
    ui->CloseButton->setStyleSheet(StyleSheets::PictureButton(folder, QStringLiteral("Close")));
    ui->MinButton->setStyleSheet(StyleSheets::PictureButton(folder, QStringLiteral("Min")));
    ui->SetButton->setStyleSheet(StyleSheets::PictureButton(folder, QStringLiteral("Setting")));
    ui->UpArrow->setStyleSheet(StyleSheets::PictureButton(folder, QStringLiteral("PageChange")));
}

void Dialog::ShowPage(QWidget* page)
{
    ui->stackedWidgetDialog->setCurrentWidget(page);
}

QList<QToolButton*> Dialog::NavigationButtons() const
{
    return {ui->PreButton,    ui->Advanced,    ui->ButtonMain, ui->SensorButton,
            ui->LightsButton, ui->MacroButton, ui->FormSetting};
}

void Dialog::WindowMin()
{
    PostMsg::Instance()->EmitSigChangeSize(0);
}

void Dialog::on_ButtonMain_clicked()
{
    ShowPage(buttonPage_);
    PostMsg::Instance()->EmitSigAddMacroButton();
}

void Dialog::on_SensorButton_clicked()
{
    ShowPage(sensorPage_);
}

void Dialog::on_MacroButton_clicked()
{
    macroPage_->FollowMacroFolder();
    ShowPage(macroPage_);
}

void Dialog::on_LightsButton_clicked()
{
    ShowPage(lightPage_);
}

void Dialog::SendSavedMacros(bool leaving)
{
    if (buttonPage_)
        buttonPage_->SendSavedMacros(leaving);
}

void Dialog::on_UpArrow_clicked()
{
    SendSavedMacros(true); // while the session is up, and before the image goes to the cache
    PostMsg* hub = PostMsg::Instance();
    UsbServer_SetPCDriverStatus(false);
    WriteLiveImageToCache();
    ui->PreButton->setChecked(true);
    hub->EmitSigTouchkey();
    WaitProcessingEvents(kLeaveWaitMs);
    UsbServer_Exit();
    hub->EmitSigChangeMainDialog(0);
    hub->EmitSigSetMacroPage();
}

void Dialog::SlotSecondDialog()
{
    ui->PreButton->setChecked(true);
    PostMsg::Instance()->EmitSigTouchkey();
    ShowPage(summaryPage_);
}

void Dialog::SlotIsUsb(bool Usb, bool)
{
    connectionPicture_ = Usb ? QStringLiteral("OnLineUsb.png") : QStringLiteral("OnLineWifi.png");
    ShowMouseOnline(true);
}

void Dialog::CheckMouseOnline()
{
    // A mouse switched off, out of range or in boot mode sends nothing: the online
    // check's tick asks whether the mouse the header shows still answers.
    if (mouseOnline_ && g_sessionActive == 1 && g_scanEnabled && isVisible() && !IsDeviceOnline(g_devicePath))
        ShowMouseOnline(false);
}

void Dialog::ShowMouseOnline(bool online)
{
    // Offline until the mouse reports again: the offline mark, and no battery figure.
    mouseOnline_ = online;
    const QString picture = online ? connectionPicture_ : QStringLiteral("DisOnline.png");
    const QString sheet = picture.isEmpty() ? QString()
                                            : StyleSheets::Background(QStringLiteral("QLabel"), picturePath_ + picture);
    // Battery reports come often; a sheet set again would polish the label again.
    if (ui->label_4->styleSheet() != sheet)
        ui->label_4->setStyleSheet(sheet);
    for (QWidget* gauge : {static_cast<QWidget*>(ui->BatteryButtonC), static_cast<QWidget*>(ui->progressBar),
                           static_cast<QWidget*>(ui->label_2)})
        gauge->setVisible(online);
    ui->label->setVisible(online && charging_);
}

void Dialog::SlotUpDataParam(int index)
{
    waitDialog_->StartWait();
    qCDebug(lcTrace) << "q";
    // The same dialog serves every session: a forced reload must not make every
    // later session start wait as after a reset.
    waitDialog_->ResetMode = index == 1;
    qCDebug(lcTrace) << "w";
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    waitDialog_->move(origin.x() + (width() - waitDialog_->width()) / 2,
                      origin.y() + (height() - waitDialog_->height()) / 2 - 20);
    qCDebug(lcTrace) << "t1";
    waitDialog_->exec();
}

void Dialog::SlotStartRecord(int index)
{
    if (index != 0 && index != 1)
        return;
    for (QToolButton* button : NavigationButtons())
        button->setEnabled(index == 1);
}

void Dialog::SlotBattery(bool IsCharg, int Number, bool IsText)
{
    charging_ = IsCharg;
    ShowMouseOnline(true);
    ui->progressBar->setValue(Number);
    ui->label_2->setText(IsText ? QString::number(Number) + QLatin1Char('%') : QString::number(Number));
    const QString chunk = Number <= kLowBattery ? QStringLiteral("rgb(152, 43, 34)")
                                                : QStringLiteral("rgb(0, 255, 153)");
    ui->progressBar->setStyleSheet(QStringLiteral("#progressBar{border: none;background-color: transparent;}"
                                                  "#progressBar::chunk {background-color: ")
                                   + chunk + QStringLiteral(";}"));
}

void Dialog::EndSession()
{
    SendSavedMacros(true);
    WriteLiveImageToCache();
}

void Dialog::on_CloseButton_clicked()
{
    EndSession();
    PostMsg::Instance()->EmitSigChangeSize(1);
}

void Dialog::on_FormSetting_clicked()
{
    ShowPage(settingsPage_);
}

void Dialog::on_PreButton_clicked()
{
    ShowPage(summaryPage_);
}

void Dialog::on_stackedWidgetDialog_currentChanged(int index)
{
    SendSavedMacros(false); // the macro page was left
    ShowBackground();
    if (pictures_ && isVisible())
        pictures_->Shown(ui->stackedWidgetDialog->widget(index));
    if (index != 0)
        ui->UpArrow->setVisible(true);
}

void Dialog::ShowBackground()
{
    // The page is built hidden behind the home page: its background is decoded when
    // the page shows, not at start-up; built ahead of use, it takes its sheet at once.
    if (isVisible() || !ui->frame_2->styleSheet().isEmpty())
        ApplyBackground();
}

void Dialog::ApplyBackground()
{
    // The frame holds every page: a new sheet on it would polish all their widgets again.
    // Its one sheet names both pictures, each under a value of a property of the frame
    // (only the picture shown is decoded); only the frame itself is polished again when
    // the property changes.
    QFrame* frame = ui->frame_2;
    const QString sheet = StyleSheets::Background(QStringLiteral("#frame_2[summaryPage=\"false\"]"),
                                                  BackgroundFile(false))
                          + StyleSheets::Background(QStringLiteral("#frame_2[summaryPage=\"true\"]"),
                                                    BackgroundFile(true));
    if (frame->styleSheet() != sheet)
        frame->setStyleSheet(sheet);
    // Until the page first shows, no rule picks a picture: the build after start decodes
    // neither, and a start that never opens a device never does.
    if (!isVisible())
        return;
    // An empty stack will show the summary page first.
    const bool summary = ui->stackedWidgetDialog->currentIndex() <= 0;
    const QVariant shown = frame->property(SummaryPageProperty);
    if (shown.isValid() && shown.toBool() == summary)
        return;
    frame->setProperty(SummaryPageProperty, summary);
    if (frame->testAttribute(Qt::WA_WState_Polished)) {
        frame->style()->unpolish(frame);
        frame->style()->polish(frame);
        frame->update();
    }
}

QString Dialog::BackgroundFile(bool summary) const
{
    return picturePath_ + (summary ? QStringLiteral("BackGround2.png") : QStringLiteral("BackGround.png"));
}

void Dialog::on_Advanced_clicked()
{
    PostMsg::Instance()->EmitSigtVis(0);
    ShowPage(advancedPage_);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Dialog::ShowsBeforeAPause()
{
    picturesInPause_ = true;
}

void Dialog::TakePicturesWithin(int ms)
{
    const QDeadlineTimer deadline(ms);
    if (std::exchange(picturesInPause_, false) && isVisible())
        TakeShownPictures();
    // The first switch after the click leaves the summary page or goes to it: the frame's
    // polish then finds that background in Qt's pixmap cache, where loading it puts it.
    if (isVisible() && !deadline.hasExpired()) {
        const QPixmap other(BackgroundFile(ui->stackedWidgetDialog->currentIndex() > 0));
    }
    if (pictures_)
        pictures_->TakeWithin(int(deadline.remainingTime()));
}

void Dialog::TakeShownPictures()
{
    ShowBackground();
    if (pictures_)
        pictures_->Shown(ui->stackedWidgetDialog->currentWidget());
}

void Dialog::showEvent(QShowEvent* event)
{
    if (!picturesInPause_)
        TakeShownPictures();
    QWidget::showEvent(event);
}

void Dialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
