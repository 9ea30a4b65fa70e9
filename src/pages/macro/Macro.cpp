/*
 * Sets up the macro editor page and keeps its look, texts and basic input handling. The
 * constructor loads the unsent marks, connects the device signals, fills the macro list, groups
 * the option boxes and only then applies sheets and texts. Data read from the mouse is kept in
 * mouseRead_, and a later queued call to SendUnsentSaves deals with the marks. A change of repeat
 * mode sets RepeatChanged and offers Save through ShowSaveActive, which depends on a chosen macro.
 * Clicks on the page during recording are turned into entries of the insert chooser.
 */
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "language/LanguageTables.h"
#include "pages/macro/MacroBindings.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "widgets/MyConmboBox.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

// The sheets put this text straight between the brackets of rgb(...), so it is expected to be the
// bare colour components.
QString Colour(const char* key)
{
    return ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QString::fromLatin1(key));
}

} // namespace

Macro::Macro(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Macro>())
    , Hook(std::make_unique<platform::RecorderHook>())
{
    ui->setupUi(this);
    // Set before any sheet is built: ListSheet, ButtonSheet and the Save sheets all read this
    // member.
    PictureDir = PagePictures::Dir(QStringLiteral("Macro"));
    MacroFolder = MacroStore::Folder();
    unsentSaves_.Load();
    // The list's item icons load at once, not through a sheet: they name the folder itself.
    const QString iconDir = platform::AppPaths::appDir() + QStringLiteral("/Picture/Macro/");
    pressIcon_ = QIcon(iconDir + QStringLiteral("MacroDown.png"));
    releaseIcon_ = QIcon(iconDir + QStringLiteral("MacroUp.png"));
    delayIcon_ = QIcon(iconDir + QStringLiteral("MacroTime.png"));
    PostMsg::Connect(&PostMsg::SigSetMacroPage, this, &Macro::SlotSetMacroPage);
    PostMsg::Connect(&PostMsg::SigButtonToMacro, this, &Macro::SlotButtonToMacro);
    PostMsg::Connect(&PostMsg::SigMacroDownLoadData, this, &Macro::SlotMacroDownLoadData);
    // The mouse's own data, never the cached image nor the program's own image after its
    // sends, is what ends a mark: it is kept for the look at the marks once all is taken in.
    PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, this, [this](const FlashDataMap& image) {
        // An image from any other source leaves mouseRead_ as it was.
        if (TakenImage::OfDeviceSignal() != ImageSource::Mouse)
            return;
        TakingMouseRead();
        // A copy, because the signal lends its image by reference and the marks are looked at
        // after this handler has returned.
        mouseRead_ = image;
    });
    // Sent once the device data has been taken in, not from inside it.
    PostMsg::Connect(&PostMsg::SigForm, this,
                     [this] { QMetaObject::invokeMethod(this, &Macro::SendUnsentSaves, Qt::QueuedConnection); });
    // A marked save bound to a key on the button page: the mouse's data is asked to show it.
    connect(MacroBindings::Instance(), &MacroBindings::Bound, this, [this](const QString& name) {
        // A macro without a mark has no send waiting to be confirmed, so binding it asks for
        // nothing.
        if (unsentSaves_.Contains(name))
            AskToSeeSend();
    });
    // Hiding does not take EasyDelay out of the exclusive delay group formed below.
    ui->EasyDelay->hide();
    ui->ReUntilLooseLabel_2->hide();
    ui->ChooseMode->hide();
    ui->listWidgetHong->setStyleSheet(ListSheet(QStringLiteral("listWidgetHong")));
    ui->listWidgetKey->setStyleSheet(ListSheet(QStringLiteral("listWidgetKey")));
    LoadMacroList();

    // Check boxes are independent by themselves; the exclusive group makes checking one uncheck
    // the others, and a click cannot clear the checked one.
    DelayModeGroup = new QButtonGroup(this);
    DelayModeGroup->setExclusive(true);
    for (QAbstractButton* box : {ui->AutoInsertDelay, ui->DefaultDelay, ui->EasyDelay})
        DelayModeGroup->addButton(box);
    // Added without ids, the boxes get automatic negative ones (-2, then -3 and so on), so the id
    // that idToggled passes is not a repeat code.
    RepeatModeGroup = new QButtonGroup(this);
    RepeatModeGroup->setExclusive(true);
    for (QAbstractButton* box : {ui->ReUntilLoose, ui->ReUntilClick, ui->ReNumber, ui->ReUntil})
        RepeatModeGroup->addButton(box);
    // The repeat options' captions reach down over the option below theirs: they pass their
    // clicks on, so that a click on the text of "repeat N times" reaches its box.
    for (QLabel* caption : {ui->ReUntilLooseLabel, ui->ReUntilClickLabel, ui->ReUntilLabel})
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A click on the button leaves the keyboard focus where it was, and a space typed later cannot
    // press it.
    ui->StartRecord->setFocusPolicy(Qt::NoFocus);
    ui->StopRecord->hide();
    ui->AutoInsertDelay->setChecked(true);
    // ButtonSheet reads this member, so it has to be set before SetUpSheets; a button sheet built
    // earlier would get an empty colour.
    ButtonColor = Colour("ButtonColor");
    // The signal comes from setChecked in code as well as from the user, and twice per switch, for
    // the box going off and the one going on. Code that shows a stored repeat mode therefore has
    // to block it or clear RepeatChanged afterwards.
    connect(RepeatModeGroup, &QButtonGroup::idToggled, this, [this] {
        RepeatChanged = true;
        ShowSaveActive();
    });
    ShowSaveIdle();
    SetUpSheets();
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Macro::SlotAllLanguage);
    // Also fills the kept texts such as RenameText, which are empty until this first call.
    SlotAllLanguage(g_languageIndex);
}

// The recorder's callback points at this page.
Macro::~Macro()
{
    Hook->Uninstall();
}

QString Macro::ListSheet(const QString& objectName) const
{
    const QString id = QLatin1Char('#') + objectName;
    const QString slider = Colour("SliderColor");
    // Both gradient stops take the same %1, and arg replaces each occurrence, so the selection is
    // one flat colour.
    const QString selected = QStringLiteral(
                                 "{background: qlineargradient(x1: 0, y1: 0,x2: 0,y2: 1,stop: 0 rgb(%1),stop: 1 "
                                 "rgb(%1));color: rgb(255, 255, 255);}")
                                 .arg(slider);
    // The active and inactive states share one rule, so a selected row keeps its highlight when
    // the focus moves elsewhere.
    return id + QStringLiteral("{background-color: transparent;color: rgb(255, 255, 255);outline: 0px;}") + id
           + QStringLiteral("::item:selected:active ") + selected + id + QStringLiteral("::item:selected:!active ")
           + selected + id + QStringLiteral("::item:hover {background: transparent;}")
           + StyleSheets::ScrollBar(PictureDir);
}

// A button with its picture <name>.png, <name>Hover.png under the mouse and,
// when `clickPicture`, <name>Click.png while pressed; its text in the button colour.
QString Macro::ButtonSheet(const QString& type, const QString& name, bool clickPicture) const
{
    const QString picture = PictureDir + name;
    QString sheet = type + QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;")
                    + StyleSheets::ColourRule(ButtonColor) + QStringLiteral("background-image: url(") + picture
                    + QStringLiteral(".png);}") + type + QStringLiteral(":hover{background-image: url(") + picture
                    + QStringLiteral("Hover.png); }");
    // This has to follow the hover rule: a pressed button is also under the mouse, and of two
    // rules that match equally the later one wins.
    if (clickPicture)
        sheet += type + QStringLiteral(":pressed{background-image: url(") + picture + QStringLiteral("Click.png); }");
    return sheet;
}

QString Macro::ToolButtonSheet() const
{
    return ButtonSheet(QStringLiteral("QToolButton"), QStringLiteral("Button"), true);
}

void Macro::SetUpSheets()
{
    const QString comboText = Colour("ComboxTextColor");
    const QString comboSelect = Colour("ComboxSelectColor");
    const QString combo =
        QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + comboText
        + QStringLiteral("); border-image: url(") + PictureDir + QStringLiteral("ComboboxBack.png")
        + QStringLiteral(");}QComboBox::drop-down:button{border-radius:5px; background:rgb(")
        + Colour("ComboxBackGroundColor") + QStringLiteral(");} QComboBox::down-arrow{image: url(") + PictureDir
        + QStringLiteral("Menu.png") + QStringLiteral("); right: 8px; }QComboBox::down-arrow:on{ image: url(")
        + PictureDir + QStringLiteral("MenuClicked.png")
        + QStringLiteral(
            ");}QComboBox QAbstractItemView::item{height:25px;}QComboBox QAbstractItemView {outline: 0px "
            "solid gray; border: 1px  solid gray;color: rgb(")
        + comboText + QStringLiteral("); border-image: url(") + PictureDir + QStringLiteral("ComboboxTextBack.png")
        + QStringLiteral(");selection-background-color: rgb(") + comboSelect + QStringLiteral("); }");
    // The popup gets its own sheet, in which a row under the mouse looks the same as the selected
    // one.
    const QString popup = QStringLiteral("QListView::item:selected{background-color: rgb(") + comboSelect
                          + QStringLiteral(");}QListView::item:hover{background-color: rgb(") + comboSelect
                          + QStringLiteral(");}");
    for (MyConmboBox* box : {ui->ChooseEvent, ui->ChooseMode}) {
        box->setStyleSheet(combo);
        box->setMaxVisibleItems(5);
        box->SetPopupSheet(popup);
    }

    const QString labelColour = Colour("LabelColor");
    const QString label = StyleSheets::TextColour(QStringLiteral("QLabel"), labelColour);
    const QString check = StyleSheets::TextColour(QStringLiteral("QCheckBox"), labelColour)
                          + QStringLiteral("QCheckBox:indicator::checked {image: url(") + PictureDir
                          + QStringLiteral("CheckBoxCheck.png")
                          + QStringLiteral(");}QCheckBox::indicator::unchecked {image: url(") + PictureDir
                          + QStringLiteral("CheckBox.png") + QStringLiteral(");}");
    for (QLabel* l : {ui->label, ui->label_2, ui->label_3, ui->AutoInsertDelayLabel, ui->ReUntilLabel,
                      ui->ReUntilClickLabel, ui->ReUntilLooseLabel, ui->ReUntilLooseLabel_2})
        l->setStyleSheet(label);
    // DefaultDelay, EasyDelay and ReNumber show their own text in this colour; the other boxes
    // have theirs in separate labels, styled above.
    for (QCheckBox* box : {ui->AutoInsertDelay, ui->DefaultDelay, ui->EasyDelay, ui->ReUntilLoose, ui->ReUntilClick,
                           ui->ReUntil, ui->ReNumber})
        box->setStyleSheet(check);
    // Save is left out because its sheet depends on its state and is set by ShowSaveIdle and
    // ShowSaveActive.
    for (QToolButton* button : {ui->NewHong, ui->DeleteHong, ui->Amend, ui->DeleteKey})
        button->setStyleSheet(ToolButtonSheet());
    ui->StopRecord->setStyleSheet(ButtonSheet(QStringLiteral("QPushButton"), QStringLiteral("Stop")));
    ui->StartRecord->setStyleSheet(ButtonSheet(QStringLiteral("QPushButton"), QStringLiteral("Record")));
    const QString spin = QStringLiteral("QSpinBox{background-color: rgb(63, 63, 63);")
                         + StyleSheets::ColourRule(Colour("LinEditColorSecond")) + QStringLiteral("border: none;}");
    ui->DelayTime->setStyleSheet(spin);
    ui->NumberEdit->setStyleSheet(spin);
}

void Macro::ShowSaveIdle()
{
    ui->Save->setEnabled(false);
    // A fixed grey text and no hover or pressed rule, so the disabled button does not react to the
    // mouse. ShowSaveActive replaces this sheet as a whole.
    ui->Save->setStyleSheet(QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-"
                                           "repeat;color: rgb(127,127,127);background-image: url(")
                            + PictureDir + QStringLiteral("Button.png);}"));
}

// Save is offered only with a macro shown, the one it would write.
void Macro::ShowSaveActive()
{
    if (!ChosenMacro()) {
        ShowSaveIdle();
        return;
    }
    ui->Save->setEnabled(true);
    ui->Save->setStyleSheet(ToolButtonSheet());
}

void Macro::SlotAllLanguage(int index)
{
    const auto macro = [index](const char* key) {
        return LanguageText(g_langMouseMacro, index, QString::fromLatin1(key));
    };
    const auto option = [index](int key) {
        return LanguageText(g_langMouseInsertEventOptions, index, QString::number(key));
    };
    ui->label->setText(macro("MacroList"));
    ui->label_2->setText(macro("KeyList"));
    // Language 5 repeats the caption as a tooltip; the others set an empty one, so that the tip
    // does not outlast a switch away from it.
    ui->NewHong->setToolTip(index == 5 ? macro("NewMacro") : QString());
    ui->NewHong->setText(macro("NewMacro"));
    ui->EasyDelay->setText(macro("randomDelay"));
    ui->DeleteHong->setText(macro("Delete"));
    ui->Amend->setText(macro("Modify"));
    ui->DeleteKey->setText(macro("Delete"));
    ui->StartRecord->setText(macro("StartRecord"));
    ui->StopRecord->setText(macro("StopRecord"));
    ui->AutoInsertDelayLabel->setText(macro("AutoDelay"));
    ui->DefaultDelay->setText(macro("DefaultDelay"));
    ui->ReUntilLooseLabel->setText(macro("UntilThisReleased"));
    ui->ReUntilClickLabel->setText(macro("UntilAnyPressed"));
    ui->ReUntilLabel->setText(macro("UntilThisPressed"));
    ui->ReNumber->setText(macro("CycleTimes"));
    ui->label_3->setText(macro("InsertEvent"));
    // Entry 0 of the chooser keeps its text from the form. Entries 1 and 2 take options 0 and 1,
    // entry 3 is the delay, and the mouse buttons follow.
    ui->ChooseEvent->setItemText(1, option(0));
    ui->ChooseEvent->setItemText(2, option(1));
    ui->ChooseEvent->setItemText(3, macro("Delay"));
    // Button 0 takes option 2 and becomes entry 4, button 4 takes option 6 and becomes entry 8.
    // mousePressEvent relies on these positions, so moving entries here means changing its table
    // too.
    for (int button = 0; button < 5; ++button) {
        // The name is also kept globally, so it changes with the language along with the chooser's
        // text.
        g_mouseButtonName[button] = option(button + 2);
        ui->ChooseEvent->setItemText(button + 4, g_mouseButtonName[button]);
    }
    for (int mode = 0; mode < 10; ++mode)
        ui->ChooseMode->setItemText(mode, LanguageText(g_langMouseRandomDelayList, index, QString::number(mode)));
    ui->Save->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Save")));
    // These texts belong to no widget set here, so they are kept in members until something needs
    // them.
    MacroPrefix = macro("MacroSeond");
    ExportText = macro("MacroExport");
    RenameText = macro("Rename");
    DeleteText = macro("Delete");
    NewMacroText = macro("NewMacro");
    ImportText = macro("MacroImport");
}

void Macro::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The user's choice and both numbers are read before retranslateUi applies the form again, and
    // put back after it.
    const int chosen = ui->ChooseEvent->currentIndex();
    const int delay = ui->DelayTime->value();
    const int count = ui->NumberEdit->value();
    // The blockers last until the function returns, so putting the numbers back does not reach
    // on_DelayTime_valueChanged or on_NumberEdit_valueChanged as an edit.
    const QSignalBlocker blockEvent(ui->ChooseEvent);
    const QSignalBlocker blockDelay(ui->DelayTime);
    const QSignalBlocker blockCount(ui->NumberEdit);
    ui->retranslateUi(this);
    ui->ChooseEvent->setCurrentIndex(chosen);
    ui->DelayTime->setValue(delay);
    ui->NumberEdit->setValue(count);
}

void Macro::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base class leaves the event accepted, so Escape and F12 do not travel
    // on to the parent window; there, a dialog would close on Escape.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Macro::mousePressEvent(QMouseEvent* event)
{
    // Qt's default double-click handler calls this method too, with another event type: the focus
    // step is then skipped, but the recording below still takes the second click. geometry() is in
    // the parent's coordinates, so the test needs both spin boxes to be direct children of the
    // page.
    if (event->type() == QEvent::MouseButtonPress && !ui->DelayTime->geometry().contains(event->pos())
        && !ui->NumberEdit->geometry().contains(event->pos())) {
        // A click elsewhere takes the focus out of the number fields, so keys typed next do not
        // land in them.
        ui->DelayTime->clearFocus();
        ui->NumberEdit->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
    if (!g_macroRecording)
        return;
    // While recording, a click on the page records its button.
    static constexpr std::pair<Qt::MouseButton, int> kEntries[] = {
        {Qt::LeftButton, 4}, {Qt::RightButton, 5}, {Qt::MiddleButton, 6}};
    // A button outside the table, such as back or forward, records nothing here. Each button
    // stands in it once, so one click gives at most one entry.
    for (const auto& [button, entry] : kEntries) {
        if (event->button() == button) {
            on_ChooseEvent_activated(entry);
            // Inserts go next to the current event, so the last row is made current to keep
            // further clicks at the end. With an empty list the row is -1, which means no current
            // row.
            ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 1);
        }
    }
}
