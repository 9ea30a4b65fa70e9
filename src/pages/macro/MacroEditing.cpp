// Editing the shown macro's events: inserting, amending and deleting items, and
// the fixed delay and cycle count boxes.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/GlobalState.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/MacroListEdits.h"
#include "pages/macro/addKey.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

// Where the page places its key and delay dialogs.
constexpr int kDialogDx = -50;
constexpr int kDialogDy = -70;
constexpr int kMaxFixedDelay = 65535;
const QString kInsertedDelay = QStringLiteral("10ms");

bool IsDelay(const QListWidgetItem* item)
{
    return item->text().contains(QLatin1String("ms"));
}

QString DelayText(double ms)
{
    return QString::number(ms, 'f', 0) + QStringLiteral("ms");
}

// The list's place for the edit rules.
MacroListPlace PlaceOf(const QListWidget* list)
{
    const QListWidgetItem* current = list->currentItem();
    return {current ? list->currentRow() : -1, list->count(), current && IsDelay(current)};
}

// Whether the item before the current one is a delay.
bool PreviousIsDelay(const QListWidget* list)
{
    const int row = list->currentRow();
    return list->currentItem() && row > 0 && IsDelay(list->item(row - 1));
}

} // namespace

void Macro::ActivateSave()
{
    EventsChanged = true;
    ShowSaveActive();
}

void Macro::InsertKeyEventItems(const QString& name, bool down)
{
    const MacroInsertion insertion = KeyInsertion(PlaceOf(ui->listWidgetKey),
                                                  down ? MacroPart::Press : MacroPart::Release);
    int row = insertion.row;
    for (MacroPart part : insertion.parts) {
        ui->listWidgetKey->insertItem(row++,
                                      part == MacroPart::Delay ? NewItem(kInsertedDelay, false) : NewItem(name, !down));
    }
}

void Macro::InsertMouseButtonItems(const QString& name)
{
    const MacroInsertion insertion = MouseButtonInsertion(PlaceOf(ui->listWidgetKey));
    int row = insertion.row;
    for (MacroPart part : insertion.parts) {
        ui->listWidgetKey->insertItem(row++, part == MacroPart::Delay ? NewItem(kInsertedDelay, false)
                                                                      : NewItem(name, part == MacroPart::Release));
    }
}

void Macro::InsertDelayItem(double ms)
{
    QListWidget* list = ui->listWidgetKey;
    const MacroDelayEdit edit = DelayEdit(PlaceOf(list), PreviousIsDelay(list));
    switch (edit.kind) {
    case MacroDelayEdit::Nothing: return;
    case MacroDelayEdit::Replace: delete list->takeItem(edit.row); break;
    case MacroDelayEdit::InsertBefore: break;
    }
    list->insertItem(edit.row, NewItem(DelayText(ms), false));
    list->setCurrentRow(edit.row);
}

bool Macro::AskKeyName(QString* name)
{
    addKey dialog;
    SmallDialog::PlaceOver(&dialog, this, kDialogDx, kDialogDy);
    const bool accepted = dialog.exec() == QDialog::Accepted && dialog.Accepted;
    *name = dialog.KeyName;
    return accepted;
}

bool Macro::AskDelay(int* ms)
{
    AddDelayTime dialog;
    SmallDialog::PlaceOver(&dialog, this, kDialogDx, kDialogDy);
    dialog.exec();
    *ms = dialog.DelayValue;
    return dialog.Accepted;
}

// The page opens no macro file longer than MaxMacroItems or with more than MaxMacroEvents keys:
// an edit that would make the list longer is refused with the notice a recording gives at its
// limit, which also ends a recording (its keys would otherwise go on filling the list while the
// notice is open).
bool Macro::RefusedPastLimit(const QVector<MacroPart>& parts)
{
    const auto keys = std::count_if(parts.cbegin(), parts.cend(),
                                    [](MacroPart part) { return part != MacroPart::Delay; });
    return RefusedPastLimit(parts.size(), int(keys));
}

bool Macro::RefusedPastLimit(int newItems, int newKeys)
{
    const QListWidget* list = ui->listWidgetKey;
    int keys = newKeys;
    for (int row = 0; row < list->count() && keys <= MaxMacroEvents; ++row)
        keys += list->item(row)->text().contains(QLatin1String("ms")) ? 0 : 1;
    if (list->count() + newItems <= MaxMacroItems && keys <= MaxMacroEvents)
        return false;
    ReachedKeyLimit();
    return true;
}

// A refused or cancelled insert puts the chooser back on its empty entry: left on the
// event, it would show one that the list does not hold.
void Macro::on_ChooseEvent_activated(int index)
{
    if (InsertChosenEvent(index))
        return;
    const QSignalBlocker blocker(ui->ChooseEvent);
    ui->ChooseEvent->setCurrentIndex(0);
}

// Inserts that would pass the limit are refused before a dialog asks for their key or delay.
bool Macro::InsertChosenEvent(int index)
{
    const bool macroShown = ChosenMacro() != nullptr;
    const QListWidget* list = ui->listWidgetKey;
    switch (index) {
    case 1:
    case 2: {
        if (RefusedPastLimit(KeyInsertion(PlaceOf(list), MacroPart::Press).parts))
            return false;
        QString name;
        if (!AskKeyName(&name) || !macroShown)
            return false;
        InsertKeyEventItems(name, index == 1);
        break;
    }
    case 3: {
        const bool adds = DelayEdit(PlaceOf(list), PreviousIsDelay(list)).kind == MacroDelayEdit::InsertBefore;
        if (RefusedPastLimit(adds ? 1 : 0, 0))
            return false;
        int ms = 0;
        if (!AskDelay(&ms) || !macroShown || !ui->listWidgetKey->currentItem())
            return false;
        InsertDelayItem(ms);
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        if (!macroShown || RefusedPastLimit(MouseButtonInsertion(PlaceOf(list)).parts))
            return false;
        InsertMouseButtonItems(g_mouseButtonName[index - 4]);
        break;
    default: return false;
    }
    ActivateSave();
    return true;
}

void Macro::on_Amend_clicked()
{
    if (RefusedWhileRecording())
        return;
    QListWidgetItem* item = ui->listWidgetKey->currentItem();
    if (!item)
        return;
    if (IsDelay(item)) {
        int ms = 0;
        if (!AskDelay(&ms))
            return;
        item->setText(DelayText(ms));
    } else {
        QString name;
        if (!AskKeyName(&name))
            return;
        item->setText(name); // the item stays a press or a release
    }
    ShowSaveActive();
}

void Macro::on_DeleteKey_clicked()
{
    if (RefusedWhileRecording() || !ChosenMacro())
        return;
    QListWidget* list = ui->listWidgetKey;
    const MacroRemoval removal = Removal(PlaceOf(list));
    if (removal.count == 0 && list->count() > 0)
        return;
    for (int i = 0; i < removal.count; ++i)
        delete list->takeItem(removal.first);
    ActivateSave();
}

// The spin box reaches 99999; a fixed delay stops at 65535 ms.
void Macro::on_DelayTime_valueChanged(int value)
{
    if (value > kMaxFixedDelay - 1)
        ui->DelayTime->setValue(kMaxFixedDelay);
}
