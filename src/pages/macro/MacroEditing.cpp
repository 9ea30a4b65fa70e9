// Editing the shown macro's events: inserting, amending and deleting items, and
// the fixed delay and cycle count boxes.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/GlobalState.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/MacroListEdits.h"
#include "pages/macro/addKey.h"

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
    const MacroListPlace place = PlaceOf(list);
    const bool previousIsDelay = place.current > 0 && IsDelay(list->item(place.current - 1));
    const MacroDelayEdit edit = DelayEdit(place, previousIsDelay);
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

void Macro::on_ChooseEvent_activated(int index)
{
    const bool macroShown = ChosenMacro() != nullptr;
    switch (index) {
    case 1:
    case 2: {
        QString name;
        if (AskKeyName(&name) && macroShown) {
            InsertKeyEventItems(name, index == 1);
            ActivateSave();
        }
        break;
    }
    case 3: {
        int ms = 0;
        if (AskDelay(&ms) && macroShown && ui->listWidgetKey->currentItem()) {
            InsertDelayItem(ms);
            ActivateSave();
        }
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        if (macroShown) {
            InsertMouseButtonItems(g_mouseButtonName[index - 4]);
            ActivateSave();
        }
        break;
    default: break;
    }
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
