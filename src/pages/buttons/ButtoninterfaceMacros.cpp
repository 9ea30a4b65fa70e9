// The macro list of the chooser (one button per saved macro), binding a macro to the
// selected key, and following a macro's rename, save and delete on the keys that hold it.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "device/ConfigIni.h"
#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/WaitProcessingEvents.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/MacroBindings.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/SaveInFlight.h"
#include "widgets/SameMacro.h"
#include "widgets/UserFolderNotice.h"

#include "HIDUsb.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <mutex>

using AssignmentCodes::KeyIndexToRow;
using AssignmentCodes::RowToKeyIndex;

namespace {

// Short lists are padded with hidden fillers up to this many buttons, so they sit at the top.
constexpr int kMacroListRows = 7;
// Where the button page places its dialogs.
constexpr int kDialogDx = -50;
constexpr int kDialogDy = -70;
constexpr int kUpdateWaitMs = 1500;
const QString kSequenceDefault = QStringLiteral("0x05");

} // namespace

void Buttoninterface::BuildMacroButtons()
{
    MacroButtonLayout = new QVBoxLayout;
    MacroButtonLayout->setSizeConstraint(QLayout::SetFixedSize);
    MacroButtonPanel = new QWidget(this);
    MacroButtonPanel->setFixedSize(205, 220);
    // One sheet for the panel and every macro button in it: a sheet per button would be
    // parsed and kept once per button.
    MacroButtonPanel->setStyleSheet(
        QStringLiteral("*{background-color:transparent;border:none;}QToolButton{color: rgb(") + ButtonColor
        + QStringLiteral(";);border-image: url(") + PictureDir
        + QStringLiteral("CMenuTitle.png);}QToolButton:hover{background-image: none;}"
                         "QToolButton:checked{border-image: url(")
        + PictureDir + QStringLiteral("CMenuTitleChecked.png);}"));
    MacroButtonPanel->setLayout(MacroButtonLayout);
    MacroRowsSpace = new QWidget(MacroButtonPanel);
    MacroButtonLayout->addWidget(MacroRowsSpace);
    Form->scrollArea_7->setWidget(MacroButtonPanel);
    const QScrollBar* bar = Form->scrollArea_7->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &Buttoninterface::MakeShownMacroButtons);
    connect(bar, &QScrollBar::rangeChanged, this, &Buttoninterface::MakeShownMacroButtons);
}

void Buttoninterface::RefillMacroButtons(const QFont& font)
{
    qDeleteAll(MacroButtons);
    MacroButtons.clear();
    FillMacroButtons(macroListing_.Files(), font);
}

// Built again only when the folder's files changed: the list of an unchanged folder is the
// one a rebuild would make, with no macro button checked.
void Buttoninterface::SlotAddMacroButton()
{
    QFont font(QStringLiteral("微软雅黑"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    font.setPointSizeF(9.0 / (dpi / 96.0));
    if (macroListing_.Refresh()) {
        RefillMacroButtons(font);
    } else {
        UncheckMacroButtons();
        // Every button has the same font.
        const QFont shown = MacroButtons.isEmpty() ? font : MacroButtons.first()->font();
        if (shown.family() != font.family() || shown.pointSizeF() != font.pointSizeF()) {
            for (QToolButton* button : MacroButtons) {
                if (button)
                    button->setFont(font);
            }
        }
    }
}

void Buttoninterface::UncheckMacroButtons()
{
    QAbstractButton* checked = FunctionGroup->checkedButton();
    if (!checked || checked->parentWidget() != MacroButtonPanel)
        return;
    FunctionGroup->setExclusive(false);
    checked->setChecked(false);
    FunctionGroup->setExclusive(true);
}

// One button per macro the macro page lists, then hidden fillers for a short list; a folder
// of no macro gets no filler either, so the macro category asks for a macro first. Their look
// is the panel's sheet. A macro's button is made when the list first shows it; the panel has
// the room of all of them from the start, so the list scrolls as far as with every button made.
void Buttoninterface::FillMacroButtons(const QStringList& files, const QFont& font)
{
    MacroNames = MacroFolderListing::Names(files);
    const int macros = MacroNames.size();
    MacroButtons = QVector<QToolButton*>(macros, nullptr);
    // The ids the group gives a button added without one (the next below its lowest), found
    // once: the group would look through all its buttons for each.
    const QList<QAbstractButton*> members = FunctionGroup->buttons();
    macroFirstId_ = -2;
    if (!members.isEmpty()) {
        macroFirstId_ = FunctionGroup->id(members.first());
        for (QAbstractButton* member : members)
            macroFirstId_ = std::min(macroFirstId_, FunctionGroup->id(member));
        --macroFirstId_;
    }
    MacroRowsSpace->setVisible(macros > 0);
    if (macros > 0) {
        // Every row is as high as the first. A vertical box layout of fixed size holding every
        // macro button is no wider than its last button may grow, and a button grows no wider
        // than its size hint: the column is as wide as the last macro's button needs, and each
        // button as its own name needs up to that.
        QToolButton* first = MacroButtonAt(0);
        first->setFont(font);
        const QSize row = MacroButtonHint(first);
        const int column = MacroButtonHint(MacroNames.last()).width();
        MacroRowsSpace->setFixedSize(column, macros * row.height() + (macros - 1) * MacroButtonLayout->spacing());
        const QMargins margins = MacroButtonLayout->contentsMargins();
        first->setGeometry(
            QRect(QPoint(margins.left(), margins.top()), QSize(std::min(row.width(), column), row.height())));
        MakeShownMacroButtons();
    }
    if (macros > 0 && macros < kMacroListRows) {
        for (int i = macros; i < kMacroListRows; ++i) {
            auto* filler = new QToolButton(MacroButtonPanel);
            filler->setFont(font);
            filler->setCheckable(true);
            filler->setMinimumSize(174, 23);
            filler->setEnabled(false);
            filler->hide();
            MacroButtons.append(filler);
            MacroNames.append(QString());
        }
    }
}

// The button of the macro at `index` in MacroNames, made on first use at its place in the list.
QToolButton* Buttoninterface::MacroButtonAt(int index)
{
    QToolButton*& button = MacroButtons[index];
    if (button)
        return button;
    button = new QToolButton(MacroButtonPanel);
    SetUpMacroButton(button, MacroNames[index]);
    FunctionGroup->addButton(button, macroFirstId_ - index);
    connect(button, &QToolButton::clicked, this, &Buttoninterface::slotButtonClicked);
    if (index > 0) {
        // As a fixed-size box layout places it: as wide as its name needs, no wider than the column.
        const QRect firstRow = MacroButtons.first()->geometry();
        button->setGeometry(firstRow.x(), firstRow.y() + index * (firstRow.height() + MacroButtonLayout->spacing()),
                            std::min(MacroButtonHint(button).width(), MacroRowsSpace->width()), firstRow.height());
    }
    button->show();
    return button;
}

// A macro button's text, font (the first button's, given by the fill), size and check.
void Buttoninterface::SetUpMacroButton(QToolButton* button, const QString& name) const
{
    button->setText(name);
    if (const QToolButton* first = MacroButtons.first(); first != button)
        button->setFont(first->font());
    button->setCheckable(true);
    button->setMinimumSize(174, 22);
}

// The size a fixed-size box layout gives `button` at most: its size hint, its minimum size where larger.
QSize Buttoninterface::MacroButtonHint(const QToolButton* button)
{
    return button->sizeHint().expandedTo(button->minimumSize());
}

// The same for the button a macro named `name` would have, measured on one never shown.
QSize Buttoninterface::MacroButtonHint(const QString& name) const
{
    QToolButton probe(MacroButtonPanel);
    SetUpMacroButton(&probe, name);
    return MacroButtonHint(&probe);
}

// Makes the buttons of the rows the macro list shows, and of a page's height above and below.
void Buttoninterface::MakeShownMacroButtons()
{
    // The fillers of a short list are made with the list.
    const int rows = MacroRowsSpace->isHidden() ? 0 : int(MacroNames.size());
    if (rows == 0)
        return;
    const int page = std::max(Form->scrollArea_7->viewport()->height(), Form->scrollArea_7->height());
    const int top = Form->scrollArea_7->verticalScrollBar()->value() - page;
    const int pitch = MacroButtons.first()->height() + MacroButtonLayout->spacing();
    const int last = std::min(rows - 1, (top + 3 * page) / pitch);
    for (int index = std::max(0, top / pitch); index <= last; ++index)
        MacroButtonAt(index);
}

void Buttoninterface::slotButtonClicked(bool checked)
{
    if (!checked)
        return;
    const auto* button = qobject_cast<const QToolButton*>(sender());
    const std::array<QToolButton*, 16> rows = RowButtons();
    const auto row = std::find(rows.cbegin(), rows.cend(), KeyRowGroup->checkedButton());
    const bool bound = button && row != rows.cend()
                       && BindMacro(RowToKeyIndex(int(row - rows.cbegin()) + 1), button->text());
    // A macro not bound leaves the function the key still holds checked, not the macro.
    if (!bound)
        ShowCheckedRowFunction();
    CloseChooser();
}

bool Buttoninterface::BindMacro(int key, const QString& name)
{
    MacroFileContent file;
    MacroBlock block;
    if (!LoadMacroBlock(name, &file, &block))
        return false;
    const int repeat = file.repeatCode;
    const KeyAssignment assignment{uint8_t(KeyFunctionType::Macro), uint8_t(key), uint8_t(repeat)};
    if (!SetKeyMacro(key, &assignment, &block))
        return false;
    RowButtons()[size_t(KeyIndexToRow(key) - 1)]->setText(MacroPrefix + name);
    StoreKeyAssignment(key, int(KeyFunctionType::Macro), key, repeat);
    // A save the mouse has not shown yet may have gone with it: the macro page asks to see it.
    MacroBindings::Taken(name);
    return true;
}

bool Buttoninterface::LoadMacroBlock(const QString& name, MacroFileContent* file, MacroBlock* block)
{
    if (!g_userEditEnabled)
        return false;
    // Only a name that could be typed as a macro name names a file of the macro folder.
    const QString macro = QString(name).remove(QChar(0));
    const QString path = MacroStore::PathFor(macro);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Read once, as the macro page opens it: the key gets what the page shows, and a file the
    // page refuses (a line that is no text, no event or longer than any it writes, more events
    // than a key holds, a file that cannot be read) is not bound, with the page's notice naming it.
    *file = MacroStore::Open(macro, g_mouseButtonName);
    const MacroBlockProblem problem = MacroFileToBlock(macro, *file, g_mouseButtonName, block);
    if (problem == MacroBlockProblem::None)
        return true;
    // A file the one rule refuses is told as what it is, not as a damaged one.
    if (problem == MacroBlockProblem::FileRefused && UserFolderNotice::TellRefused({path}, this, kDialogDx, kDialogDy))
        return false;
    SameMacro notice;
    notice.SetText(problem == MacroBlockProblem::FileRefused ? RefusalNotice(*file)
                                                             : QStringLiteral("DialogMacroNameInvalid"),
                   MacroFileName(macro));
    SmallDialog::PlaceOver(&notice, this, kDialogDx, kDialogDy);
    notice.exec();
    return false;
}

// The texts of the sixteen rows without NUL characters and, when asked, without the macro
// prefix anywhere in them.
QStringList Buttoninterface::RowTexts(bool withoutPrefix) const
{
    QStringList texts;
    for (const QToolButton* row : RowButtons()) {
        QString text = row->text().remove(QChar(0));
        if (withoutPrefix && !MacroPrefix.isEmpty())
            text.remove(MacroPrefix);
        texts.append(text);
    }
    return texts;
}

void Buttoninterface::SlotDeleteMacroButton(QString MacroName)
{
    const Ui::Buttoninterface& f = *Form;
    // Per row: the chooser button checked with the function a key gets back, and its writer.
    struct Fallback {
        QAbstractButton* chooser;
        void (Buttoninterface::*writer)(bool);
    };
    const std::array<Fallback, 16> fallbacks = {{
        {f.LeftKey_3, &Buttoninterface::on_LeftKey_3_clicked},
        {f.RightKey_3, &Buttoninterface::on_RightKey_3_clicked},
        {f.MidKey, &Buttoninterface::on_MidKey_clicked},
        {f.ForWardKey, &Buttoninterface::on_ForWardKey_clicked},
        {f.BackKey_2, &Buttoninterface::on_BackKey_2_clicked},
        {f.VolumeUp_8, &Buttoninterface::on_VolumeUp_8_clicked},
        {f.VolumeUp_9, &Buttoninterface::on_VolumeUp_9_clicked},
        {f.VolumeUp_10, &Buttoninterface::on_VolumeUp_10_clicked},
        {f.DPI_2, &Buttoninterface::on_DPI_2_clicked},
        {f.DPI_2, &Buttoninterface::on_DPI_2_clicked},
        {f.DPI_6, static_cast<void (Buttoninterface::*)(bool)>(&Buttoninterface::on_DPI_6_clicked)},
        {f.DPI_5, &Buttoninterface::on_DPI_5_clicked},
        {f.DPI_5, &Buttoninterface::on_DPI_5_clicked},
        {f.DPI_5, &Buttoninterface::on_DPI_5_clicked},
        {f.DPI_5, &Buttoninterface::on_DPI_5_clicked},
        {f.DPI_5, &Buttoninterface::on_DPI_5_clicked},
    }};
    const QStringList texts = RowTexts(false);
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
    const std::array<QToolButton*, 16> rows = RowButtons();
    for (int row = 1; row <= 16; ++row) {
        if (texts[row - 1] != MacroName)
            continue;
        const int key = RowToKeyIndex(row);
        rows[size_t(row - 1)]->setChecked(true);
        fallbacks[size_t(row - 1)].chooser->setChecked(true);
        const QStringList defaults = config->ValueList(group, QStringLiteral("KeyParam%1").arg(key + 1));
        const bool sequenceDefault = !defaults.isEmpty() && defaults.first() == kSequenceDefault;
        if (!sequenceDefault)
            (this->*fallbacks[size_t(row - 1)].writer)(true);
        else if (defaults.size() == 3)
            AssignMediaKey(key, defaults[2].toInt(nullptr, 16));
        else if (defaults.size() == 4)
            AssignKeyCombination(key, defaults[3]);
        // A key that got its key-sequence default back keeps the record its writer stored;
        // every other key's sequence record is cleared.
        const bool sequenceStored = sequenceDefault && rows[size_t(row - 1)]->text() != MacroName;
        if (!sequenceStored) {
            std::lock_guard<std::mutex> locker(g_flashDataMutex);
            std::memset(&g_flashData.KeySequences[key], 0, sizeof(KeySequenceRecord));
        }
    }
    ClearRowSelection();
    CloseChooser();
    PushFlashData();
}

void Buttoninterface::SlotMacroRename(QString MacroName, QString NewName)
{
    // A save waiting for its send goes to the keys under the new name.
    for (QString& saved : savedMacros_) {
        if (saved == MacroName)
            saved = NewName;
    }
    const QStringList texts = RowTexts(true);
    const std::array<QToolButton*, 16> rows = RowButtons();
    for (int row = 1; row <= 16; ++row) {
        if (texts[row - 1] != MacroName)
            continue;
        const int key = RowToKeyIndex(row);
        rows[size_t(row - 1)]->setText(MacroPrefix + NewName);
        const FlashDataMap image = FlashDataSnapshot();
        MacroBlock block = image.MacroBlocks[key];
        // A name the block cannot hold is not cut: the key keeps its old name.
        if (SetMacroBlockName(&block, NewName))
            SetKeyMacro(key, &image.KeyAssignments[key], &block);
    }
}

void Buttoninterface::SlotUpDataMacro(QString MacroName, int index)
{
    if (index == 0) {
        // The keys are found when the wait ends, by the macro they hold then: a key bound to
        // another macro meanwhile keeps it, and a rename carries the send to the new name.
        // Other slots run during the wait; leaving the device sends at once (SendSavedMacros),
        // and the page may be gone when the wait ends.
        const int wait = nextSavedMacro_++;
        savedMacros_.insert(wait, MacroName);
        const QPointer<Buttoninterface> alive(this);
        WaitProcessingEvents(kUpdateWaitMs);
        if (!alive || !savedMacros_.contains(wait))
            return;
        SendToKeysHolding(savedMacros_.take(wait));
    } else if (index == 1) {
        // What the save wrote, as its events' send took it after the wait (SaveInFlight), or
        // the file the page has just written: one it refuses (a write cut short) changes no key.
        const MacroFileContent file = ParseReadMacroFile(SaveInFlight::Read(MacroName), g_mouseButtonName);
        if (!RefusalNotice(file).isEmpty())
            return;
        const QStringList texts = RowTexts(true);
        for (int row = 1; row <= 16; ++row) {
            if (texts[row - 1] != MacroName)
                continue;
            const int key = RowToKeyIndex(row);
            const FlashDataMap image = FlashDataSnapshot();
            KeyAssignment assignment = image.KeyAssignments[key];
            assignment.Value2 = uint8_t(file.repeatCode);
            SetKeyMacro(key, &assignment, &image.MacroBlocks[key]);
        }
    }
}

void Buttoninterface::ShowSentMacro(const QString& name, int key)
{
    if (!AssignmentCodes::IsKeyIndex(key))
        return;
    const FlashDataMap image = FlashDataSnapshot();
    if (image.KeyAssignments[key].Type == uint8_t(KeyFunctionType::Macro)
        && MacroBlockName(image.MacroBlocks[key]) == name)
        RowButtons()[size_t(KeyIndexToRow(key) - 1)]->setText(MacroPrefix + name);
}

void Buttoninterface::SendSavedMacros(bool leaving)
{
    QStringList names = savedMacros_.values();
    names.removeDuplicates();
    savedMacros_.clear();
    if (leaving && !IsDeviceOnline(g_devicePath))
        return;
    for (const QString& name : names)
        SendToKeysHolding(name);
}

void Buttoninterface::SendToKeysHolding(const QString& name)
{
    const QStringList texts = RowTexts(true);
    for (int row = 1; row <= 16; ++row) {
        if (texts[row - 1] == name)
            PostMsg::Instance()->EmitSigMacroDownLoadData(name, RowToKeyIndex(row));
    }
}
