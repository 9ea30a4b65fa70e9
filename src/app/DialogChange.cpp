/*
 * Runs the home page: it dresses the form, keeps its texts in the chosen language and turns a
 * click on a device tile into either a pairing dialog or the device pages. The constructor ends by
 * starting the USB scan, whose results land in the shared g_home lists that a click reads. Almost
 * everything that leaves the page goes through the PostMsg hub, while three signals let DialogMain
 * build and prepare the device pages at the right moment of a click. A click that gets through
 * ends by marking the session active and starting the worker.
 */
#include "app/DialogChange.h"

#include "app/Match.h"
#include "device/ConfigIni.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "device/TileSelection.h"
#include "device/Worker.h"
#include "language/LanguageList.h"
#include "language/LanguageTables.h"
#include "pages/settings/UpDateRepair.h"
#include "widgets/RePair.h"
#include "widgets/SmallDialog.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"
#include "widgets/UpDateWarning.h"

#include "ui_DialogChange.h"

#include "HIDUsb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>

DialogChange* g_homePage = nullptr;

namespace {

constexpr int ScanIntervalMs = 600;
// Total pause in OpenDevicePages, counted from the moment the device pages are on screen. It must
// stay above DevicePagesPictureMs, or the pictures alone could use it up.
constexpr int DevicePagesSettleMs = 150;
// The part of that pause the device pages may use.
constexpr int DevicePagesPictureMs = 100;

const QString Option = QStringLiteral("Option");

// The result is pasted unchanged between "rgb(" and ")" in the sheets here, so the configuration
// has to hold plain colour components.
QString Colour(const char* key)
{
    return ConfigIni::Instance()->ColorText(Option, QString::fromLatin1(key));
}

// The file names follow a pattern: for "Right" the sheet uses Right.png, and RightClick.png under
// the pointer.
QString PageButtonSheet(const QString& dir, const QString& name)
{
    return QStringLiteral("QToolButton{border-image: url(") + dir + name
           + QStringLiteral(".png);}QToolButton:hover{border-image: url(") + dir + name
           + QStringLiteral("Click.png);}");
}

} // namespace

// The order matters: the form, the published pointer and the picture folder come first because
// later steps use them, and the USB scan starts last, once there is a complete page for it to
// fill.
DialogChange::DialogChange(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DialogChange)
{
    ui->setupUi(this);
    g_homePage = this;
    // SetSheets reads this folder, so it is set before the call.
    g_homePictureDir = StyleSheets::PictureDir(QStringLiteral("DialogChange"));
    SetSheets();

    const QString select = Colour("ComboxSelectColor");
    // The form's items are replaced before the page shows; the list, built when it first
    // opens, lays out only those.
    ui->comboBox->clear();
    ui->comboBox->SetPopupSheet(QStringLiteral("QListView::item:selected{background-color: rgb(") + select
                                + QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select
                                + QStringLiteral(");}"));
    ui->comboBox->setMaxVisibleItems(5);

    ui->label_2->show();
    ui->label_3->show();
    // The hint lies over the bottom of the tiles; clicks there belong to the tiles.
    ui->label_3->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->RightButton->hide();
    ui->LeftButton->hide();

    PostMsg::Connect(&PostMsg::SigLanguageSameA, this, &DialogChange::SlotSameLanguageA);
    PostMsg::Connect(&PostMsg::SigAutoLan, this, &DialogChange::SlotAutoLan);
    PostMsg::Connect(&PostMsg::SigUpDateButton, this, &DialogChange::SlotUpDateButton);
    PostMsg::Connect(&PostMsg::SigEnterKey, this, &DialogChange::SlotEnterKey);
    // Settled before SlotAllLanguage runs below: that method asks whether this button is on to
    // choose the text of label_2.
    ui->Repair->hide();
    if (UpdateFailPending())
        ui->Repair->show();

    // slotButtonClicked compares a tile's DriveIndex with this total to recognise an unknown
    // model, so it is read before the scan can bring tiles.
    g_homeDeviceTotal = ConfigIni::Instance()->IntValue(Option, QStringLiteral("DeviceTotal"));

    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &DialogChange::SlotAllLanguage);
    // The connection above only catches later changes. This direct call fills the labels and the
    // shared g_homeText strings for the language already chosen.
    SlotAllLanguage(g_languageIndex);
    ui->FindVer->hide();

    StartUsbChanged(HomeScanCallback, ScanIntervalMs);
}

DialogChange::~DialogChange()
{
    // The pointer is cleared only if it still names this page, so a page created later keeps its
    // own entry.
    if (g_homePage == this)
        g_homePage = nullptr;
    // The tiles are children of this page and die with it.
    g_homeTileButtons.clear();
    g_homeTileLabels.clear();
    g_homeTileIcons.clear();
    g_homeTileExtras.clear();
    // Frees only the form's set of pointers; the widgets themselves belong to this page and go
    // with it.
    delete ui;
}

// Widgets visible from the start get their sheets at once; hidden ones go through
// StyleSheetOnShow. Called once, from the constructor, after g_homePictureDir is set.
void DialogChange::SetSheets()
{
    const QString p = g_homePictureDir;
    ui->frameChange->setStyleSheet(
        StyleSheets::Background(QStringLiteral("#frameChange"), p + QStringLiteral("MainBack.png")));
    ui->CloseButton->setStyleSheet(StyleSheets::PictureButton(p, QStringLiteral("Close")));
    ui->MinButton->setStyleSheet(StyleSheets::PictureButton(p, QStringLiteral("Min")));
    // The repair button, the page arrows and the firmware notice are hidden at the
    // start, often for good: their pictures are decoded when they show.
    StyleSheetOnShow::Apply(
        ui->Repair, QStringLiteral("#Repair{border:0px;background-image: url(") + p
                        + QStringLiteral("Repair.png);background-position:center;background-repeat:no-repeat;}"));
    StyleSheetOnShow::Apply(ui->RightButton, PageButtonSheet(p, QStringLiteral("Right")));
    StyleSheetOnShow::Apply(ui->LeftButton, PageButtonSheet(p, QStringLiteral("Left")));

    const QString text = Colour("ComboxTextColor");
    const QString select = Colour("ComboxSelectColor");
    const QString back = Colour("ComboxBackGroundColor");
    // The arrow has two pictures: Menu.png while the list is closed and MenuClicked.png while it
    // is open, which is the ":on" state.
    ui->comboBox->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text + QStringLiteral("); border-image: url(")
        + p + QStringLiteral("ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(") + back
        + QStringLiteral(");} QComboBox::down-arrow{image: url(") + p
        + QStringLiteral("Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(") + p
        + QStringLiteral("MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
                         "QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: rgb(")
        + text + QStringLiteral("); border-image: url(") + p
        + QStringLiteral("ComboboxTextBack.png);selection-background-color: rgb(") + select + QStringLiteral("); }"));

    // From here on the sheets dress the firmware notice, which borrows the pictures of the warning
    // dialog.
    const QString w = StyleSheets::PictureDir(QStringLiteral("WarningDialog"));
    const QString label = Colour("LabelColor");
    const QString button = Colour("ButtonColor");
    ui->FindVerlaebl->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    StyleSheetOnShow::Apply(ui->NewHong, StyleSheets::OkButton(w, QStringLiteral("Confirm"), button));
    StyleSheetOnShow::Apply(ui->CloseButton_2, StyleSheets::PictureButton(w, QStringLiteral("Close")));
    StyleSheetOnShow::Apply(
        ui->FindVer, StyleSheets::CentredPicture(QStringLiteral("#FindVer"), w + QStringLiteral("BackGround.png")));
    StyleSheetOnShow::Apply(ui->NoApear,
                            QStringLiteral("QCheckBox{color: rgb(") + label
                                + QStringLiteral(";);}QCheckBox::indicator:checked {image: url(") + w
                                + QStringLiteral("CheckBoxCheck.png);}QCheckBox::indicator:unchecked {image: url(") + w
                                + QStringLiteral("CheckBox.png);}"));
}

// DialogMain::SlotChangeSize reads the number: 2 hides the window to the tray, or minimises it
// where there is no tray, and 3 shuts the program down. Neither touches the mouse's driver status,
// unlike 0 and 1.
void DialogChange::on_MinButton_clicked()
{
    PostMsg::Instance()->EmitSigChangeSize(2);
}

void DialogChange::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitSigChangeSize(3);
}

void DialogChange::on_RightButton_clicked()
{
    ui->label_2->hide();
    ui->label_3->show();
    const int current = ui->stackedWidget->currentIndex();
    // True when the step lands on the last page. With two pages and current 0, 2 == 0 + 2, so the
    // arrows swap before page 1 shows.
    if (ui->stackedWidget->count() == current + 2) {
        ui->LeftButton->show();
        ui->RightButton->hide();
    }
    ui->stackedWidget->setCurrentIndex(current + 1);
}

void DialogChange::on_LeftButton_clicked()
{
    ui->label_2->hide();
    ui->label_3->show();
    const int current = ui->stackedWidget->currentIndex();
    // Stepping back from page 1 lands on page 0, where there is nothing further left.
    if (current == 1) {
        ui->LeftButton->hide();
        ui->RightButton->show();
    }
    ui->stackedWidget->setCurrentIndex(current - 1);
}

// The dialog is shared and not owned here: DialogMain creates it before this page. It is shown
// without a nested event loop, so this method returns while it is still open.
void DialogChange::on_Repair_clicked()
{
    UpDateRepair* dialog = g_repairDialog;
    if (!dialog)
        return;
    // The dialog is a window of its own, so its place is worked out in screen coordinates. A page
    // 1000 wide at x 200 puts a dialog 400 wide at 200 + 300 = 500.
    const QPoint g = mapToGlobal(QPoint(0, 0));
    dialog->move(g.x() + (width() - dialog->width()) / 2, g.y() + (height() - dialog->height()) / 2);
    dialog->ResetView();
    // Qt applies a change of modality only to a hidden window, so this comes before show().
    dialog->setWindowModality(Qt::ApplicationModal);
    PostMsg::Instance()->EmitSigRepairCheckUpdate();
    dialog->show();
}

// Runs only for a choice the user makes, since Qt does not emit activated when code sets the
// index. The B message then brings the device pages' language lists into line.
void DialogChange::on_comboBox_activated(int index)
{
    ChooseLanguage(index, ui->comboBox->currentText());
    PostMsg::Instance()->EmitSigLanguageSameB(index);
}

// The counterpart of on_comboBox_activated for a language chosen elsewhere. It needs the list
// already filled, which is why DialogMain::AnnounceLanguage sends SigAutoLan first.
void DialogChange::SlotSameLanguageA(int index)
{
    {
        const QSignalBlocker blocker(ui->comboBox);
        ui->comboBox->setCurrentIndex(index);
    }
    FollowLanguageItem(ui->comboBox->currentText());
}

// Refilling loses the current selection, so a SigLanguageSameA has to follow to select the right
// item again.
void DialogChange::SlotAutoLan()
{
    ui->comboBox->clear();
    ui->comboBox->addItems(EnabledLanguageItems());
}

void DialogChange::SlotUpDateButton(bool IsHide)
{
    ui->Repair->setVisible(!IsHide);
    ui->label_2->setText(IsHide ? g_homeTextPleaseEnter : g_homeTextRepairDevice);
}

// Return and Enter arrive here from DialogMain::keyPressEvent. An open firmware notice takes the
// key before the repair button does. While the device pages are showing neither is visible, so the
// key does nothing here.
void DialogChange::SlotEnterKey()
{
    if (ui->FindVer->isVisible())
        ui->FindVer->hide();
    else if (ui->Repair->isVisible())
        on_Repair_clicked();
}

void DialogChange::SlotAllLanguage(int index)
{
    // Whether the repair button is on: its own state, also before the window is shown.
    const bool repair = ui->Repair->isVisibleTo(this);
    // With the repair button on, label_2 has to wait until g_homeTextRepairDevice holds the new
    // language, a few lines below.
    if (!repair)
        ui->label_2->setText(LanguageText(g_langMouseHome, index, QStringLiteral("PleaseEnter")));
    ui->label_3->setText(LanguageText(g_langMouseHome, index, QStringLiteral("ClickIn")));
    g_homeTextPleaseEnter = LanguageText(g_langMouseHome, index, QStringLiteral("PleaseEnter"));
    g_homeTextOffline = LanguageText(g_langMouseInfoTips, index, QStringLiteral("DialogOffline"));
    g_homeTextPairTips = LanguageText(g_langMouseHome, index, QStringLiteral("PairTips_z"));
    g_homeTextRepairDevice = LanguageText(g_langMouseHome, index, QStringLiteral("RepairDevice"));
    if (repair)
        ui->label_2->setText(g_homeTextRepairDevice);
    ui->FindVerlaebl->setText(LanguageText(g_langMouseUpdate, index, QStringLiteral("UpgradeTips")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NoApear->setText(LanguageText(g_langMouseHome, index, QStringLiteral("NoApear")));
    g_homeTextNewVer = LanguageText(g_langMouseHome, index, QStringLiteral("NewVerTips"));

    // Tiles already on the page are updated in place, without waiting for the next scan.
    for (QLabel* label : g_homeTileLabels) {
        label->setToolTip(g_homeTextOffline + QLatin1Char('\n') + g_homeTextPairTips);
        label->setFont(ui->NoApear->font());
    }
}

void DialogChange::on_CloseButton_2_clicked()
{
    ui->FindVer->hide();
}

void DialogChange::on_NewHong_clicked()
{
    ui->FindVer->hide();
}

void DialogChange::on_NoApear_clicked(bool checked)
{
    MacroIni::Instance()->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"),
                                   checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void DialogChange::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    const QSignalBlocker blocker(ui->comboBox);
    ui->retranslateUi(this);
    ui->comboBox->setCurrentIndex(0);
}

// Shared by the tiles, which are told apart by the sender's object name. Every early return leaves
// the home page showing.
void DialogChange::slotButtonClicked()
{
    // Held until the slot returns, so it also spans the nested event loops of the dialogs opened
    // below.
    const TileClickScope clickScope;
    // DialogMain answers with ReadyDevicePage, which builds and polishes whatever part of the
    // pages is still undone before this returns.
    emit DevicePagesNeeded();
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigIsUsb(false, true);
    hub->EmitSigSetver(6);

    // Called directly, without a sender, the slot stands for tile 0. The range check below covers
    // an index that the current device list does not have.
    const int n = sender() ? TileIndexFromName(sender()->objectName()) : 0;
    if (n < 0 || n >= g_homeDevices.size())
        return;
    // The click keeps working with this copy: a dialog below runs a nested event
    // loop, during which a scan may refill the home lists.
    const DeviceAllInfo entry = g_homeDevices.at(n);
    hub->EmitSigSelectMouseInfo(entry);
    hub->EmitSigMouseIndex(ConfigIni::Instance()->IntValue(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex),
                                                           QStringLiteral("DisOnLine")));

    // The pairing check runs only in the two-tile case; otherwise the click goes straight on.
    if (IsTwoTilePairingCase(n) && !PairingCheckLetsClickGoOn(entry))
        return;
    // A DriveIndex equal to the configured total marks a model without an entry: with a total of
    // 12, that is index 12. Such a device may get a pairing dialog when wireless, but never the
    // device pages.
    const bool unknownModel = entry.DriveIndex == g_homeDeviceTotal;
    if (unknownModel && !entry.Wired && !PairingCheckLetsClickGoOn(entry))
        return;
    if (unknownModel)
        return;
    OpenDevicePages(entry);
}

// True only for GoOn. The other outcomes show their dialog, wait for it to close and end the
// click, so even after a successful pairing the user clicks the tile again.
bool DialogChange::PairingCheckLetsClickGoOn(const DeviceAllInfo& entry)
{
    switch (CheckPairing(entry)) {
    case PairingCheck::GoOn: return true;
    case PairingCheck::Pair: OpenPairing(entry); return false;
    case PairingCheck::AskRePair: {
        RePair question;
        SmallDialog::PlaceOver(&question, this, 0, 0);
        question.exec();
        if (question.Accepted)
            OpenPairing(entry);
        return false;
    }
    case PairingCheck::WiredMode: {
        UpDateWarning notice;
        notice.SetLabelText(g_wiredModeText);
        SmallDialog::PlaceOver(&notice, this, -20, 0);
        notice.exec();
        return false;
    }
    }
    return false;
}

// The clicked device is stored in the globals before the dialog is set up. exec() blocks, so the
// new session is asked for once the dialog has closed, whether or not pairing succeeded.
void DialogChange::OpenPairing(const DeviceAllInfo& entry)
{
    g_pairFromClickedTile = true;
    g_homeClickedDevice = entry;
    Match pairing;
    pairing.InitPairDialog();
    SmallDialog::PlaceOver(&pairing, this, 0, 0);
    pairing.exec();
    // The device pages opened next read the mouse behind the receiver first: it may be another.
    AskNewSession();
}

// Last stage of a click. The receiver's version goes out first, then the pages are shown, then the
// worker starts.
void DialogChange::OpenDevicePages(const DeviceAllInfo& entry)
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSigSelectMouseInfo(entry);
    if (QDir(FirmwareFolder()).exists()) {
        const bool update = IsFirmwareUpdateAvailable(ReceiverImageKind, entry.ReceiverVersion,
                                                      ReceiverClassNumber(entry.DeviceType));
        g_receiverUpdateAvailable = update;
        // The second argument is a flag in text form: "true" when an update is available, empty
        // otherwise.
        hub->EmitSigLabelTextB(entry.ReceiverVersion, update ? QStringLiteral("true") : QString());
    } else {
        hub->EmitSigLabelTextB(entry.ReceiverVersion, QString());
    }
    // Sent before the switch, so that the page already knows a pause follows when its show event
    // arrives.
    emit DevicePagesOpening();
    // DialogMain makes the device pages current and replaces the home page's USB callback with
    // DeviceScanCallback.
    hub->EmitSigChangeMainDialog(1);
    // The device pages have taken over (their USB-change callback has settled the
    // session's device path); a short pause, without events, before the worker starts.
    // The pages use its first part to take the pictures they were built without, the page
    // shown among them: the switch itself leaves them to the pause.
    QElapsedTimer pause;
    pause.start();
    emit DevicePagesSettling(DevicePagesPictureMs);
    // Sleeps for what is left: after 100 ms of pictures, 50 ms remain. If they took 170 ms, the
    // difference is -20 and the lower bound of 0 keeps the unsigned cast from turning it into an
    // enormous sleep.
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, DevicePagesSettleMs - pause.elapsed())));
    // The pass looks at this flag first thing: set it before the thread starts.
    g_sessionActive = 1;
    StartWorkerPass();
}
