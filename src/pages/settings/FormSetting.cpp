/*
 * Builds the settings page and keeps its texts, version rows and styles current. The constructor
 * arranges the form, subscribes to PostMsg, creates the two check timers and then runs
 * SlotAllLanguage once, which later language signals run again. Version texts arrive through
 * SlotLabelText and SlotLabelTextB, which show them and pass them on through PostMsg. The steps of
 * the constructor depend on each other: colours and picture folder come before ApplyStyles, and
 * the scroll area takes its contents last.
 */
#include "pages/settings/FormSetting.h"

#include "ui_FormSetting.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/settings/UpDateRepair.h"
#include "platform/ScreenMetrics.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"
#include "widgets/UpDateWarning.h"

#include <QScrollBar>
#include <QTimer>

#include <array>

// Both pointers are null unless a page exists: the constructor creates the timers and the
// destructor clears the pointers, so test them before use.
QTimer* g_receiverCheckTimer = nullptr;
QTimer* g_mouseCheckTimer = nullptr;

namespace {

// These numbers go out with SigAddVer and SigAddUpdate. They run opposite to the index of
// SlotLabelText, where 0 is the receiver and 1 the mouse, so the two must not be mixed.
constexpr int VersionTypeMouse = 0;
constexpr int VersionTypeReceiver = 1;
constexpr int StageTimerMs = 1000;
const QString ProgramVersion = QStringLiteral("1.0.2.0");

// Where the version rows stand in a language: label_5, Receive_2, toolButton_2,
// label_7, toolButton_3.
struct VersionRowLayout {
    // A row with fewer than three codes has null pointers in the remaining places, which LayoutFor
    // skips.
    std::array<const char*, 3> codes;
    std::array<QPoint, 5> places;
};
// The five points of a row follow the order of the controls array in ApplyLanguageLayout. For "ja"
// the third point, (460, 160), therefore belongs to toolButton_2.
const std::array<VersionRowLayout, 8> VersionRowLayouts{{
    {{"en"}, {QPoint(220, 155), QPoint(280, 170), QPoint(460, 160), QPoint(220, 185), QPoint(460, 190)}},
    {{"cn", "cntr", "ko"}, {QPoint(150, 155), QPoint(280, 170), QPoint(460, 160), QPoint(150, 185), QPoint(460, 190)}},
    {{"ar"}, {QPoint(350, 155), QPoint(430, 170), QPoint(530, 160), QPoint(350, 185), QPoint(460, 190)}},
    {{"ja"}, {QPoint(280, 155), QPoint(330, 170), QPoint(460, 160), QPoint(280, 185), QPoint(460, 190)}},
    {{"ru", "tk", "pl"}, {QPoint(235, 155), QPoint(285, 155), QPoint(460, 160), QPoint(235, 185), QPoint(460, 190)}},
    {{"xby", "pty"}, {QPoint(275, 155), QPoint(285, 155), QPoint(460, 160), QPoint(275, 185), QPoint(460, 190)}},
    {{"De"}, {QPoint(205, 155), QPoint(285, 155), QPoint(460, 160), QPoint(205, 185), QPoint(460, 190)}},
    {{"Fr"}, {QPoint(245, 155), QPoint(285, 155), QPoint(460, 160), QPoint(275, 185), QPoint(460, 190)}},
}};

// Codes are compared with case, and the result points into the constant table, so it stays valid.
// Null means the language has no row.
const VersionRowLayout* LayoutFor(const QString& code)
{
    for (const VersionRowLayout& layout : VersionRowLayouts) {
        for (const char* known : layout.codes) {
            if (known && code == QLatin1String(known))
                return &layout;
        }
    }
    return nullptr;
}

QString Colour(const char* key)
{
    return StyleSheets::OptionColour(key);
}

QString ScrollBarSheet()
{
    // Once a style sheet touches part of a scroll bar, Qt expects the other parts to be styled as
    // well, so the arrows and page areas get rules although they are meant to be invisible.
    return QStringLiteral(
        "QScrollBar:vertical{width:13px;background:rgb(30,30,30);color:rgb(30,30,30);margin:2px 0px 2px 0px;}"
        "QScrollBar::handle:vertical{background:rgb(117, 117, 117);border-radius:3px;min-height:30px;"
        "margin:0px 2px 0px 2px;}"
        "QScrollBar::handle:vertical:pressed{background:rgb(117, 117, 117);}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:25px;background:rgb(30,30,30);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::up-arrow:vertical,"
        "QScrollBar::down-arrow:vertical{background:transparent;border:none;}"
        "QScrollArea{background:transparent;}");
}

} // namespace

FormSetting::FormSetting(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::FormSetting)
    , stages_(*this)
{
    ui->setupUi(this);
    // The form builds the page's controls beside the scroll area, where nothing polishes
    // them yet: moved in, given their sheets, then shown by the area, each is polished once.
    ui->scrollAreaWidgetContents->setParent(ui->scrollArea->viewport());
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral("background-color:transparent;border:none;"));
    ui->Receive_2->hide();
    ui->NewLabel->hide();
    ui->TitleButton_5->move(40, 430);
    ui->label_9->move(70, 423);
    ui->checkBox->move(40, 460);
    ui->label_10->move(70, 460);
    ui->toolButton->move(40, 500);
    ui->pushButton->move(60, 500);

    PostMsg::Connect(&PostMsg::SigLanguageSameB, this, &FormSetting::SlotLanguageSameB);
    PostMsg::Connect(&PostMsg::SigSetNewVer, this, &FormSetting::SetVerText);
    PostMsg::Connect(&PostMsg::SigAutoLan, this, &FormSetting::SlotAutoLan);
    PostMsg::Connect(&PostMsg::SigLightToFrom, this, &FormSetting::SlotLightToFrom);
    PostMsg::Connect(&PostMsg::SigRGBValue, this, &FormSetting::SlotRGBValue);
    PostMsg::Connect(&PostMsg::SigLongRangeMode, this, &FormSetting::SlotLongRangeMode);
    PostMsg::Connect(&PostMsg::SigForm, this, &FormSetting::SlotForm);
    PostMsg::Connect(&PostMsg::SigFormB, this, &FormSetting::SlotFormB);
    PostMsg::Connect(&PostMsg::SigSetver, this, &FormSetting::SetVer);
    PostMsg::Connect(&PostMsg::SigLabelText, this, &FormSetting::SlotLabelText);
    PostMsg::Connect(&PostMsg::SigCheckUpdate, this, &FormSetting::SlotCheckUpdate);
    PostMsg::Connect(&PostMsg::SigLabelTextB, this, &FormSetting::SlotLabelTextB);
    PostMsg::Connect(&PostMsg::SigFormReset, this, &FormSetting::SlotFormResetForm);
    PostMsg::Connect(&PostMsg::SigUpdateStart, this, &FormSetting::on_Start);
    PostMsg::Connect(&PostMsg::SigUpdateFrame, this, &FormSetting::SlotUpdateFrame);
    PostMsg::Connect(&PostMsg::SigContinue, this, &FormSetting::SlotContinue);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &FormSetting::SlotScroolChange);

    PictureDir = PagePictures::Dir(QStringLiteral("FormSetting"));
    // The repair dialog is shared through a global and has no parent, so a page built later finds
    // the existing dialog and does not create a second one.
    if (!g_repairDialog)
        g_repairDialog = new UpDateRepair();
    g_repairDialog->hide();
    WarningDialog = new UpDateWarning();
    g_transition = ConfigIni::Instance()->IntValue(QStringLiteral("Option"), QStringLiteral("Transition"));
    // ApplyStyles reads both ButtonColour and PictureDir, so they have to be set before it runs.
    ButtonColour = Colour("ButtonColor");
    ApplyStyles();
    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->comboBox->setMaxVisibleItems(5);
    ui->comboBox->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());

    // The page is the parent and deletes the timers. Only the interval is set here; they do not
    // tick until something starts them.
    g_receiverCheckTimer = new QTimer(this);
    g_mouseCheckTimer = new QTimer(this);
    connect(g_receiverCheckTimer, &QTimer::timeout, this, &FormSetting::onDongleCheckTimer);
    connect(g_mouseCheckTimer, &QTimer::timeout, this, &FormSetting::onMouseCheckTimer);
    g_receiverCheckTimer->setInterval(StageTimerMs);
    g_mouseCheckTimer->setInterval(StageTimerMs);

    // Taken before any scrolling, because SlotScroolChange computes each position from this point.
    VersionLabelOrigin = ui->label->pos();
    // Only the number 1 checks the box; text that is not a number reads as 0 and leaves it
    // unchecked.
    ui->checkBox->setChecked(MacroIni::Instance()->Value(QStringLiteral("AutoStart"), QStringLiteral("Enable")).toInt()
                             == 1);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &FormSetting::SlotAllLanguage);
    // A signal sent before the page existed is lost, so the current language is applied by a
    // direct call.
    SlotAllLanguage(g_languageIndex);
    // setWidget hands the contents to the scroll area, which owns them from here on.
    ui->scrollArea->setWidget(ui->scrollAreaWidgetContents);
}

FormSetting::~FormSetting()
{
    // The timers go with the page; the repair dialog and the warning dialog stay.
    g_receiverCheckTimer = nullptr;
    // The child timers are deleted after this body, by the QObject base, so without the two resets
    // the globals would point at freed objects.
    g_mouseCheckTimer = nullptr;
}

// The empty override leaves the event accepted, so a press on the page's background does not
// travel on to the parent widget as it would with QWidget's own handler.
void FormSetting::mousePressEvent(QMouseEvent*)
{
}

void FormSetting::ApplyStyles()
{
    const QString labelColour = Colour("LabelColor");
    for (QLabel* label : {ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7,
                          ui->label_8, ui->label_9, ui->label_10})
        label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), labelColour));
    // The "*" selector lets the same sheet serve both buttons whatever their widget class is.
    const QString pairSheet = StyleSheets::CentredPicture(
        QStringLiteral("*"), PictureDir + QStringLiteral("PariButton.png"), StyleSheets::ColourRule(ButtonColour));
    ui->pushButton_2->setStyleSheet(pairSheet);
    ui->Reset->setStyleSheet(pairSheet);
    // The %1 stays open for the alignment: pushButton is filled in with left, the two company
    // lines with right.
    const QString linkSheet = QStringLiteral("QPushButton{border:none;background:transparent;")
                              + StyleSheets::ColourRule(labelColour)
                              + QStringLiteral("text-align:%1;padding-right:1px;}");
    ui->pushButton->setStyleSheet(linkSheet.arg(QStringLiteral("left")));
    ui->pushButton_3->setStyleSheet(linkSheet.arg(QStringLiteral("right")));
    ui->pushButton_4->setStyleSheet(linkSheet.arg(QStringLiteral("right")));
    for (QToolButton* title :
         {ui->TitleButton_2, ui->TitleButton_3, ui->TitleButton_4, ui->TitleButton_5, ui->TitleButton_8})
        title->setStyleSheet(
            StyleSheets::Background(QStringLiteral("QToolButton"), PictureDir + QStringLiteral("Title.png")));
    ui->toolButton->setStyleSheet(
        StyleSheets::Background(QStringLiteral("QToolButton"), PictureDir + QStringLiteral("Mouse.png")));
    // The disabled rule is added after the common combo sheet, so a combo that cannot be used
    // shows dark grey text.
    ui->comboBox->setStyleSheet(StyleSheets::ComboStyleSheet(PictureDir, false)
                                + QStringLiteral("QComboBox:disabled{color: rgb(63, 63, 63);}"));
    ui->checkBox->setStyleSheet(QStringLiteral("QCheckBox{color: rgb(255, 255, 255);}"
                                               "QCheckBox::indicator:unchecked{image: url(")
                                + PictureDir + QStringLiteral("CheckBox.png);}QCheckBox::indicator:checked{image: url(")
                                + PictureDir + QStringLiteral("CheckBoxChecked.png);}"));
    for (QToolButton* mark : {ui->toolButton_2, ui->toolButton_3}) {
        mark->setStyleSheet(StyleSheets::CentredPicture(QStringLiteral("QToolButton"),
                                                        PictureDir + QStringLiteral("Picture.png"),
                                                        QStringLiteral("color: rgb(255,106,0);")));
        mark->hide();
    }
    ui->FrameSetting->setStyleSheet(ScrollBarSheet());
}

// Reloads each text of the page for a language index. The layout step goes by g_languageCode and
// not by the index, so the caller must have set that code to the same language beforehand.
void FormSetting::SlotAllLanguage(int index)
{
    QFont font(QStringLiteral("微软雅黑"), 10);
    // Once LanguageApplied is set, the size is divided by the screen scale: at 120 DPI the scale
    // is 1.25 and 10 points become 8.
    if (LanguageApplied != 0)
        font.setPointSizeF(font.pointSizeF() / (platform::ScreenMetrics::instance().logicalDpiX() / 96.0));
    ui->Receive_2->setFont(font);
    LanguageApplied = 1;
    ApplyLanguageLayout();
    ApplyCompanyTexts(index);
    // The version number is joined to the translated word here, so the label has to be rebuilt at
    // each language change.
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("Version")) + ProgramVersion);

    // Shortens the lookups below by fixing the language index; keys are plain Latin-1 names.
    const auto text = [index](const LanguageTable& table, const char* key) {
        return LanguageText(table, index, QString::fromLatin1(key));
    };
    ui->label_2->setText(text(g_langMouseSettings, "Language"));
    ui->label_3->setText(text(g_langMouseSettings, "DeviceInfo"));
    ui->label_4->setText(text(g_langMouseSettings, "DongleVersion"));
    ui->label_6->setText(text(g_langMouseSettings, "MouseVersion"));
    ui->label_8->setText(text(g_langMousePair, "PairTool"));
    ui->pushButton_2->setText(text(g_langMousePair, "Pair"));
    UpgradeText = text(g_langMouseUpdate, "Upgrade");
    ui->Receive_2->setText(UpgradeText);
    ui->label_9->setText(text(g_langMouseHome, "Others"));
    ui->label_10->setText(text(g_langMouseHome, "AutoOpen"));
    ui->Reset->setText(text(g_langMouseSettings, "Restore"));
    ui->pushButton->setText(text(g_langMouseHome, "WindowSet"));
    // The cable notice that the home page's tile selection and the Space key show.
    g_wiredModeText = text(g_langMouseHome, "WiredMode");
    // Texts without a label of their own are kept in members, so they stay in the language applied
    // last until the next call replaces them.
    NoDeviceText = text(g_langMouseHome, "NoDevice");
    ui->NewLabel->setPlainText(text(g_langMouseHome, "LabelTip"));
    SameDeviceText = text(g_langMouseHome, "SameDevice");
    NewTipsText = text(g_langKeyboardUpdate, "newTips");
    NoReceiverText = text(g_langMouseHome, "NoRecieve");
    NoUsbText = text(g_langMouseHome, "NoUSB");
    ErrorText = text(g_langMouseHome, "Error");
    MultiMouseText = text(g_langMouseHome, "MultiMouse");
    MultiDongleText = text(g_langMouseHome, "MultiDongle");
    FlashRunningText = text(g_langMouseHome, "FlashRunning");
    ui->label_12->setText(text(g_langMouseSettings, "Restore"));
}

void FormSetting::ApplyLanguageLayout()
{
    // A language without a row leaves the five controls where they stand, which may be the places
    // of the language before it.
    const VersionRowLayout* layout = LayoutFor(g_languageCode);
    if (!layout)
        return;
    // Same order as VersionRowLayout::places, since the loop pairs the two arrays by index. A
    // control added here needs a point in every row and a larger size in both arrays.
    const std::array<QWidget*, 5> controls{ui->label_5, ui->Receive_2, ui->toolButton_2, ui->label_7, ui->toolButton_3};
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->move(layout->places[i]);
}

void FormSetting::ApplyCompanyTexts(int index)
{
    // Without a company record the two lines stay empty.
    if (g_companyInfo.isEmpty() || g_companyInfo.first().size() < 4)
        return;
    const QStringList& company = g_companyInfo.first();
    // Indexes 1 and 2 take fields 1 and 2 of the record, the other languages fields 0 and 3. For
    // index 0, pushButton_4 shows field 0 and pushButton_3 field 3.
    const bool chinese = index == 1 || index == 2;
    ui->pushButton_4->setText(company.at(chinese ? 1 : 0));
    ui->pushButton_3->setText(company.at(chinese ? 2 : 3));
}

// Takes a version text for the receiver (index 0) or the mouse (index 1), shows it, announces it
// and stores it in the selected device. Other indexes are dropped before anything changes.
void FormSetting::SlotLabelText(int index, QString Text)
{
    if (index != 0 && index != 1)
        return;
    // Works on a copy that is stored at the end, after the signal. A slot run directly by
    // SigAddVer therefore still finds the old version in g_selectedDevice, and a change it made
    // there to the device could be overwritten.
    DeviceAllInfo device = g_selectedDevice;
    if (index == 0) {
        ui->label_5->setText(Text);
        PostMsg::Instance()->EmitSigAddVer(VersionTypeReceiver, Text);
        device.ReceiverVersion = Text;
    } else {
        ui->label_7->setText(Text);
        PostMsg::Instance()->EmitSigAddVer(VersionTypeMouse, Text);
        device.MouseVersion = Text;
    }
    SetSelectedDevice(device);
}

// Shows and announces the receiver version together with whether an update exists. Unlike
// SlotLabelText it does not store the version in the selected device.
void FormSetting::SlotLabelTextB(QString TextA, QString Text)
{
    ui->label_5->setText(TextA);
    PostMsg::Instance()->EmitSigAddVer(VersionTypeReceiver, TextA);
    // The flag travels as text, and only the exact lower-case "true" counts; anything else means
    // no update.
    const bool available = Text == QLatin1String("true");
    PostMsg::Instance()->EmitSigAddUpdate(VersionTypeReceiver, available);
    SetUpgradeStyle(available);
}

void FormSetting::SetVerText()
{
    // Uses the text kept by SlotAllLanguage; the next language change writes the upgrade text over
    // it.
    ui->Receive_2->setText(NewTipsText);
}

void FormSetting::SlotScroolChange(int index)
{
    // Starts from the stored origin and not from the current place, so repeated scroll signals do
    // not add up: an origin of y 100 and a bar value of 30 give y 140.
    ui->label->move(VersionLabelOrigin.x(), VersionLabelOrigin.y() + index + 10);
}

// The page has no long-range control and no receiver-light control: these signals
// change nothing here.
void FormSetting::SlotRGBValue(DongleRGB*)
{
}
void FormSetting::SlotLightToFrom(int)
{
}
void FormSetting::SlotLongRangeMode(bool)
{
}
// This slot and the two after it are empty but connected in the constructor, so removing one means
// removing its Connect line too.
void FormSetting::SlotForm()
{
}
void FormSetting::SlotFormB()
{
}
void FormSetting::SlotFormResetForm()
{
}
