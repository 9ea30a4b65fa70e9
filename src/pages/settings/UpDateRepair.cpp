/*
 * Drives the firmware dialog from a table of view rows: PostMsg signals and the repair functions
 * pick a row, and ApplyView writes what the row names and leaves the rest as it stands. The dialog
 * passes itself as host, together with its RepairCheck, to the free functions of RepairFlow.h,
 * which answer through ShowNotice and ShowRunning. The bar's hidden flag and the close button's
 * enabled flag double as state: the close paths, reject and the re-check read them back, so
 * changing a row also changes what the buttons do.
 */
#include "pages/settings/UpDateRepair.h"
#include "ui_UpDateRepair.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"

#include <QTimer>

namespace {

using Text = UpDateRepair::Text;
using Row = UpDateRepair::ViewRow;

// Shown / hidden and enabled / disabled.
constexpr int Off = 0;
constexpr int On = 1;

// A row lists confirm, cancel and close, each as shown, enabled, caption, then message shown,
// message, bar shown, bar value; what is left out keeps its state. Hiding the bar here is also
// what ends the state ShowsFlashResult reports.
const Row ResetRow{{On, -1, Text::Start}, {On, -1, Text::Cancel}, {On, -1}, On, Text::Empty, Off, 0};
const Row ReadyRow{{On, -1, Text::Start}, {On, On, Text::Cancel}, {On, On}, On, Text::Ready, Off};
// The message must stay Keep: ShowNotice sets its text just before this row is applied.
const Row ErrorRow{{On, -1, Text::Ok}, {On, On}, {On, On}, On, Text::Keep, Off};
// The one view that disables the close button: while it stands, a flash runs.
const Row RunningRow{{Off}, {Off, Off}, {On, Off}, On, Text::Warning, On};
// The bar is left alone, so a flash that failed at 40 keeps showing 40. Enabling the close button
// lets reject close the dialog again.
const Row FailedRow{{On, -1, Text::Ok}, {On, On}, {-1, On}, On, Text::Fail};
// The 100 is the value CloseOrLeave tests before it announces a new version.
const Row DoneRow{{On, -1, Text::Ok}, {On, On}, {-1, On}, On, Text::Success, -1, 100};

// SlotProgress by its kind; kind 0 only moves the bar.
Row ProgressRow(int kind)
{
    switch (kind) {
    case 1: return FailedRow;
    case 2: return DoneRow;
    case 3: return Row{{}, {Off}, {}};
    case 4: return Row{{}, {Off}, {}, -1, Text::Keep, -1, 0};
    // With the bar forced to 50, CloseOrLeave cannot take its branch for 100.
    case 5: {
        Row row = FailedRow;
        row.barValue = 50;
        return row;
    }
    case 6: return Row{{}, {On, On}, {-1, On}, On, Text::Fail};
    // An unknown kind gets a row of keeps, so the view stands.
    default: return Row{};
    }
}

QString Colour(const QString& key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), key);
}

} // namespace

UpDateRepair::UpDateRepair(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpDateRepair>())
    , pictureDir_(StyleSheets::PictureDir(QStringLiteral("WarningDialog")))
    , repairWatch_(new QTimer(this))
{
    ui->setupUi(this);
    ui->NewHong->hide();
    ui->progressBar_2->hide();
    ui->NewHong_2->hide();
    ui->ToolText_2->hide();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    // Made at the start and mostly never shown: its pictures are decoded when it shows.
    StyleSheetOnShow::Apply(ui->AutoRepair, StyleSheets::Background(QStringLiteral("#AutoRepair"),
                                                                    pictureDir_ + QStringLiteral("BackGround.png")));
    ui->ToolText->setStyleSheet(StyleSheets::ColourRule(Colour(QStringLiteral("LabelColor")))
                                + QStringLiteral("background:transparent;"));
    ui->ToolText_2->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);background:transparent;"));
    // The two-argument arg fills %1 and both %2 in one pass, so a percent sign in a filled-in text
    // is not taken for a placeholder.
    const QString buttonSheet = QStringLiteral(
                                    "QToolButton{%1border-image: url(%2ok_nr.png);border:none;}"
                                    "QToolButton:hover{border-image: url(%2ok_enter.png);}")
                                    .arg(StyleSheets::ColourRule(Colour(QStringLiteral("ButtonColor"))), pictureDir_);
    StyleSheetOnShow::Apply(ui->NewHong, buttonSheet);
    StyleSheetOnShow::Apply(ui->NewHong_2, buttonSheet);
    StyleSheetOnShow::Apply(ui->CloseButton, StyleSheets::PictureButton(pictureDir_, QStringLiteral("Close")));
    ui->progressBar_2->setStyleSheet(StyleSheets::FirmwareProgressBar());

    repairWatch_->setObjectName(QStringLiteral("repairWatch"));
    repairWatch_->setInterval(1000);
    // The flag is read a second time because RepairSilenceTick may itself end the repair; the
    // watch then stops on the same tick.
    connect(repairWatch_, &QTimer::timeout, this, [this] {
        if (g_repairRunning)
            RepairSilenceTick();
        if (!g_repairRunning)
            repairWatch_->stop();
    });

    PostMsg::Connect(&PostMsg::SigAutoRepair, this, &UpDateRepair::SlotAutoRepair);
    PostMsg::Connect(&PostMsg::SigAutoRepairProgress, this, &UpDateRepair::SlotAutoRepairProgress);
    PostMsg::Connect(&PostMsg::SigProgress, this, &UpDateRepair::SlotProgress);
    PostMsg::Connect(&PostMsg::SigRepairCheckUpdate, this, &UpDateRepair::SlotRepairCheckUpdate);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &UpDateRepair::SlotAllLanguage);
    // Fills the stored texts once by hand, since the views read them and the signal may not come
    // before the first view.
    SlotAllLanguage(g_languageIndex);
    ScaleWidgetFonts(this, ScreenFontFactor());
}

// Defined here because the header only declares Ui::UpDateRepair, and unique_ptr needs the
// complete type to delete it.
UpDateRepair::~UpDateRepair() = default;

bool UpDateRepair::CheckRepairNeeded()
{
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::CheckRepairNeeded(repair_, *this);
}

void UpDateRepair::StartRepair()
{
    ::StartRepair(repair_, *this);
}

void UpDateRepair::BeginRepair(int mode)
{
    repair_.Automatic = true;
    repair_.Mode = mode;
    StartRepair();
}

void UpDateRepair::ShowNotice(const QString& key)
{
    // The table points at the members, so a notice shows the text of the language loaded last.
    const std::pair<const char*, const QString*> texts[] = {
        {"NoRecieve", &noReceiverText_},    {"NoUSB", &noUsbText_},
        {"NotDevice", &noDeviceText_},      {"MultiMouse", &multiMouseText_},
        {"MultiDongle", &multiDongleText_}, {"SameDevice", &sameDeviceText_},
        {"ErrorFile", &fileText_},          {"FlashRunning", &flashRunningText_},
    };
    for (const auto& [name, text] : texts)
        if (key == QLatin1String(name))
            SetMessageText(*text);
    // Has to follow the text: the error view shows whatever message is set. A key missing from the
    // table leaves the former message.
    ShowRepairError();
}

void UpDateRepair::ShowRunning()
{
    ShowRepairRunning();
    repairWatch_->start();
}

void UpDateRepair::ResetView()
{
    ApplyView(ResetRow);
}

void UpDateRepair::ShowRepairReady()
{
    ApplyView(ReadyRow);
}

void UpDateRepair::ShowRepairError()
{
    ApplyView(ErrorRow);
}

void UpDateRepair::ShowRepairRunning()
{
    ApplyView(RunningRow);
}

void UpDateRepair::SetMessageText(const QString& text)
{
    ui->ToolText_2->setText(text);
}

QString UpDateRepair::TextOf(Text text) const
{
    switch (text) {
    case Text::Start: return startText_;
    case Text::Cancel: return cancelText_;
    case Text::Ok: return okText_;
    case Text::Ready: return readyText_;
    case Text::Warning: return warningText_;
    case Text::Fail: return failText_;
    case Text::Success: return successText_;
    default: return QString();
    }
}

void UpDateRepair::ApplyButton(QAbstractButton* button, const ButtonView& view)
{
    if (view.caption != Text::Keep)
        button->setText(TextOf(view.caption));
    if (view.enabled >= 0)
        button->setEnabled(view.enabled == On);
    if (view.shown >= 0)
        button->setVisible(view.shown == On);
}

void UpDateRepair::ApplyView(const ViewRow& row)
{
    ApplyButton(ui->NewHong_2, row.confirm);
    // The cancel button keeps the form's caption until the reset or the ready view gives it
    // the language's.
    ApplyButton(ui->NewHong, row.cancel);
    ApplyButton(ui->CloseButton, row.close);
    if (row.message != Text::Keep)
        SetMessageText(TextOf(row.message));
    if (row.messageShown >= 0)
        ui->ToolText_2->setVisible(row.messageShown == On);
    if (row.barValue >= 0)
        ui->progressBar_2->setValue(row.barValue);
    if (row.barShown >= 0)
        ui->progressBar_2->setVisible(row.barShown == On);
    // Setting a caption on a Qt button replaces its shortcut, so both are set again after the
    // captions.
    ui->NewHong_2->setShortcut(QKeySequence(Qt::Key_Return));
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Escape));
}

void UpDateRepair::CloseOrLeave()
{
    // The bar is unhidden in the running and end views only. At 100 the new version is announced;
    // at another value the main dialog is changed, and that only while a session is active.
    if (!ui->progressBar_2->isHidden()) {
        if (ui->progressBar_2->value() == 100)
            PostMsg::Instance()->EmitSigSetNewVer();
        else if (g_sessionActive != 0)
            PostMsg::Instance()->EmitSigChangeMainDialog(0);
    }
    // QDialog passes the close of a visible dialog on to reject, so this has no effect while the
    // close button is disabled.
    close();
}

void UpDateRepair::on_CloseButton_clicked()
{
    if (!g_repairBusy)
        CloseOrLeave();
}

void UpDateRepair::on_NewHong_clicked()
{
    on_CloseButton_clicked();
}

void UpDateRepair::SlotAutoRepair(int index)
{
    ApplyView(Row{{-1, -1, Text::Ok}, {On}, {}, -1, index == 0 ? Text::Success : Text::Fail});
}

void UpDateRepair::SlotAutoRepairProgress(int index)
{
    ui->progressBar_2->setValue(index);
}

// Apart from the heading, the texts are only stored here; they reach the widgets with the next
// view that names them.
void UpDateRepair::SlotAllLanguage(int index)
{
    const auto home = [index](const char* key) { return LanguageText(g_langMouseHome, index, QLatin1String(key)); };
    const auto update = [index](const char* key) { return LanguageText(g_langMouseUpdate, index, QLatin1String(key)); };
    const auto common = [index](const char* key) { return LanguageText(g_langMouseCommon, index, QLatin1String(key)); };
    ui->ToolText->setText(home("WarnUpdate"));
    startText_ = update("DialogUpgradeStart");
    warningText_ = home("WarnUpdate");
    noDeviceText_ = home("NotDevice");
    sameDeviceText_ = home("SameDevice");
    failText_ = update("DialogUpgradeFail");
    successText_ = update("DialogUpgradeSuccess");
    cancelText_ = common("Cancel");
    okText_ = common("OK");
    noReceiverText_ = home("NoRecieve");
    noUsbText_ = home("NoUSB");
    fileText_ = home("ErrorFile");
    multiDongleText_ = home("MultiDongle");
    multiMouseText_ = home("MultiMouse");
    readyText_ = home("ReadyUpdate");
    flashRunningText_ = home("FlashRunning");
}

void UpDateRepair::SlotProgress(int schedue, int Discrib)
{
    Row row = ProgressRow(Discrib);
    // The first argument counts for kind 0 alone: a stage's end sends 0 with its kind, and the bar
    // must not jump back for it.
    if (Discrib == 0)
        row.barValue = schedue;
    ApplyView(row);
}

void UpDateRepair::on_NewHong_2_clicked()
{
    // Comes before the caption test because an end view also says OK, and a plain close would skip
    // the signals of CloseOrLeave.
    if (!g_repairBusy && !ui->progressBar_2->isHidden()) {
        CloseOrLeave();
        return;
    }
    // An OK without the bar belongs to a notice, which has nothing to start.
    if (ui->NewHong_2->text() == okText_) {
        close();
        return;
    }
    if (g_sessionActive != 0)
        PostMsg::Instance()->EmitSigUpdateStart();
    else
        StartRepair();
}

void UpDateRepair::reject()
{
    // When nothing is done here the dialog stays visible, and QDialog then ignores the close
    // event.
    if (ui->CloseButton->isEnabled())
        QDialog::reject();
}

// isHidden reads the bar's own flag, not whether it is on screen, so the result still counts after
// the dialog was closed, until a view hides the bar.
bool UpDateRepair::ShowsFlashResult() const
{
    // The bar stands in the running view and the end views; only the running view
    // disables the close button.
    return !ui->progressBar_2->isHidden() && ui->CloseButton->isEnabled();
}

void UpDateRepair::SlotRepairCheckUpdate()
{
    // A rescan must not replace the result of a flash the user has not seen; the home
    // page's repair icon resets the view before it asks.
    if (ShowsFlashResult())
        return;
    if (CheckRepairNeeded())
        ShowRepairReady();
}
