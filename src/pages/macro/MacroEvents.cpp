// The macro list and the shown macro: its events and its repeat mode.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/GlobalState.h"
#include "pages/macro/MacroFolderListing.h"
#include "pages/macro/MacroStore.h"

#include <QButtonGroup>
#include <QSet>
#include <QSignalBlocker>

namespace {

constexpr int kPressType = 0;
constexpr int kReleaseType = 1;

} // namespace

void Macro::LoadMacroList()
{
    listed_ = MacroStore::List();
    ui->listWidgetHong->addItems(listed_);
    ClearCurrentMacro();
}

void Macro::FollowMacroFolder()
{
    QListWidget* list = ui->listWidgetHong;
    const QStringList names = MacroStore::List();
    // An unchanged folder gives the very list it gave before, compared at once; the rows differ
    // in number when the page's own change was undone outside it since. Names the page followed
    // itself are a list of their own: the listing's, equal to them, is kept, so that the next
    // visit compares at once again.
    if (names == listed_ && list->count() == names.size()) {
        listed_ = names;
        return;
    }
    listed_ = names;
    const QSet<QString> inFolder(names.cbegin(), names.cend());
    QListWidgetItem* shown = ChosenMacro();
    // Edits not saved yet are never dropped: Save writes the file again.
    const bool keepShown = shown && (EventsChanged || RepeatChanged || g_macroRecording);
    bool shownGone = false;
    QSet<QString> kept;
    for (int row = list->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = list->item(row);
        if (inFolder.contains(item->text()) || (item == shown && keepShown)) {
            kept.insert(item->text());
            continue;
        }
        shownGone = shownGone || item == shown;
        delete list->takeItem(row);
    }
    // New files come after the rows already listed, as a new macro does.
    for (const QString& name : names) {
        if (!kept.contains(name))
            list->addItem(name);
    }
    if (shownGone)
        StartShowing(nullptr); // nothing is shown that could be saved
    else
        ShowAsChosen(ChosenMacro());
}

void Macro::ListedFollows(const QString& name, bool present)
{
    MacroFolderListing::FollowOwnChange(&listed_, name, present);
}

QListWidgetItem* Macro::ChosenMacro() const
{
    const QList<QListWidgetItem*> selected = ui->listWidgetHong->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QListWidgetItem* Macro::TargetMacro() const
{
    return menuRow_.isEmpty() ? ChosenMacro() : ItemNamed(menuRow_);
}

QListWidgetItem* Macro::ItemNamed(const QString& name) const
{
    const QList<QListWidgetItem*> found = ui->listWidgetHong->findItems(name,
                                                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? nullptr : found.first();
}

QString Macro::CurrentName() const
{
    const QListWidgetItem* item = ChosenMacro();
    return item ? item->text() : QString();
}

// The view's own setCurrentIndex marks the current index as set on purpose; a list whose
// current row was only cleared through the selection model gets its first row back as
// current, unselected, the next time it takes the focus.
void Macro::ClearCurrentMacro()
{
    ui->listWidgetHong->setCurrentIndex(QModelIndex());
    ui->listWidgetHong->clearSelection();
}

// The list selects nothing of its own; the shown macro's row is selected here, and made
// current so that the keys move on from it.
void Macro::ShowAsChosen(QListWidgetItem* item)
{
    if (!item) {
        ClearCurrentMacro();
        return;
    }
    QListWidget* list = ui->listWidgetHong;
    list->setCurrentItem(item);
    // Through the selection model: the list's own calls select nothing in its mode.
    if (!item->isSelected())
        list->selectionModel()->select(list->model()->index(list->row(item), 0), QItemSelectionModel::ClearAndSelect);
}

void Macro::StartShowing(QListWidgetItem* item)
{
    ShowAsChosen(item);
    ui->listWidgetKey->clear();
    EventsChanged = false;
    RepeatChanged = false;
    ShowSaveIdle();
}

void Macro::on_listWidgetHong_clicked(const QModelIndex& index)
{
    OpenMacro(ui->listWidgetHong->item(index.row()));
}

void Macro::OpenMacro(QListWidgetItem* item)
{
    if (!item)
        return;
    StartShowing(item);
    // Showing a macro's repeat mode is no change of it.
    const QSignalBlocker blockGroup(RepeatModeGroup);
    const QSignalBlocker blockCount(ui->NumberEdit);
    LoadMacroFile();
}

void Macro::LoadMacroFile()
{
    if (!ChosenMacro())
        return;
    const QString name = CurrentName();
    ui->listWidgetKey->clear();
    CurrentMacroPath = MacroStore::PathFor(name);
    const MacroFileContent content = MacroStore::Open(name, g_mouseButtonName);
    const QString refusal = RefusalNotice(content);
    if (!refusal.isEmpty()) {
        // Not shown, so not saved over either: the macro stays unselected, its file as it is. A
        // file the one rule refuses is told as what it is, not as a damaged one.
        ClearCurrentMacro();
        if (!ShowRefusedFile({CurrentMacroPath}))
            ShowNotice(refusal, MacroFileName(name));
        return;
    }
    for (const MacroFileItem& item : content.items)
        AddItem(item.text, item.release, ItemIcon(item.text, item.release));
    if (content.hasRepeatLine)
        ShowRepeatCode(content.repeatCode);
}

void Macro::AddItem(const QString& text, bool release, const QIcon& icon)
{
    // Built whole before it is added: changing an item in the list marks the events as edited.
    ui->listWidgetKey->addItem(new QListWidgetItem(icon, text, nullptr, release ? kReleaseType : kPressType));
}

// The page's icon of an item's kind: a delay when its text holds "ms", else a press or release.
const QIcon& Macro::ItemIcon(const QString& text, bool release) const
{
    return text.contains(QLatin1String("ms")) ? delayIcon_ : release ? releaseIcon_ : pressIcon_;
}

QListWidgetItem* Macro::NewItem(const QString& text, bool release) const
{
    return new QListWidgetItem(ItemIcon(text, release), text, nullptr, release ? kReleaseType : kPressType);
}

void Macro::AddKeyEventItem(const QString& name, bool down)
{
    if (!ChosenMacro())
        return;
    AddItem(name, !down, down ? pressIcon_ : releaseIcon_);
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 1);
    EventsChanged = true;
    ShowSaveActive();
}

void Macro::AddDelayItem(double ms)
{
    if (!ChosenMacro())
        return;
    AddItem(QString::number(ms, 'f', 0) + QStringLiteral("ms"), false, delayIcon_);
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 2);
    EventsChanged = true;
    ShowSaveActive();
}

int Macro::RepeatCode() const
{
    if (ui->ReUntilLoose->isChecked())
        return MacroRepeatWhileHeld;
    if (ui->ReUntilClick->isChecked())
        return MacroRepeatUntilAnyKey;
    if (ui->ReUntil->isChecked())
        return MacroRepeatUntilPressedAgain;
    return ui->NumberEdit->value();
}

void Macro::ShowRepeatCode(int code)
{
    switch (code) {
    case MacroRepeatWhileHeld: ui->ReUntilLoose->setChecked(true); break;
    case MacroRepeatUntilAnyKey: ui->ReUntilClick->setChecked(true); break;
    case MacroRepeatUntilPressedAgain: ui->ReUntil->setChecked(true); break;
    default:
        ui->ReNumber->setChecked(true);
        ui->NumberEdit->setValue(code >= 1 && code <= MacroRepeatMaxCycles ? code : 1);
    }
}

QVector<MacroFileItem> Macro::ItemsOfList() const
{
    QVector<MacroFileItem> items;
    for (int row = 0; row < ui->listWidgetKey->count(); ++row) {
        const QListWidgetItem* item = ui->listWidgetKey->item(row);
        items.append({item->text(), item->type() != kPressType});
    }
    return items;
}

void Macro::on_listWidgetKey_itemChanged(QListWidgetItem*)
{
    EventsChanged = true;
}

void Macro::on_NumberEdit_valueChanged(int)
{
    RepeatChanged = true;
    ShowSaveActive();
}
