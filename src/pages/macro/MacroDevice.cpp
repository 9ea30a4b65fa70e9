// The macros the mouse's keys hold: taken from a device image into the list and the macro
// files, and the shown macro's events sent to a key.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/SaveFailures.h"
#include "pages/macro/MacroName.h"
#include "pages/macro/MacroStore.h"

namespace {

constexpr int kKeyCount = int(sizeof(FlashDataMap::MacroBlocks) / sizeof(MacroBlock));

bool IsKeyIndex(int key)
{
    return key >= 0 && key < kKeyCount;
}

} // namespace

void Macro::SelectOrAddMacro(const QString& name)
{
    const QList<QListWidgetItem*> found = ui->listWidgetHong->findItems(name,
                                                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        ui->listWidgetHong->setCurrentItem(found.first());
        return;
    }
    const int row = ui->listWidgetHong->row(ChosenMacro());
    if (row >= 0) {
        ui->listWidgetHong->insertItem(row + 1, name);
        return;
    }
    ui->listWidgetHong->addItem(name);
    ui->listWidgetHong->setCurrentRow(ui->listWidgetHong->count() - 1);
}

void Macro::SlotButtonToMacro(FlashDataMap DataMap, int KeyNumer)
{
    if (!IsKeyIndex(KeyNumer))
        return;
    const MacroBlock& block = DataMap.MacroBlocks[KeyNumer];
    const QString name = MacroBlockName(block);
    // The name comes from the mouse and names a file of the macro folder: one that could not
    // be typed as a macro name (a path, "..", an empty name) is not taken.
    if (CheckMacroName(name) != MacroNameProblem::None)
        return;
    ui->listWidgetKey->clear();
    // The file is rebuilt in one save: the key's repeat code, then the device's events.
    // A save that fails (a full disk) keeps the old file and is told to the user; a macro
    // is listed only once its file is there.
    const MacroStore::Result saved = MacroStore::Write(
        name, SerializeMacroFile(DataMap.KeyAssignments[KeyNumer].Value2, MacroBlockItems(block, g_mouseButtonName),
                                 g_mouseButtonName));
    SaveFailures::Note(SaveCause::MacroFile, saved == MacroStore::Result::Ok);
    if (saved == MacroStore::Result::Ok)
        SelectOrAddMacro(name);
    ClearCurrentMacro();
    PostMsg::Instance()->EmitSigAddMacroButton();
    ui->listWidgetKey->clear();
}

void Macro::SlotMacroDownLoadData(QString MacroName, int index)
{
    if (!IsKeyIndex(index) || !ChosenMacro())
        return;
    const KeyAssignment assignment = FlashDataSnapshot().KeyAssignments[index];
    const QString name = MacroName.remove(QChar(0));
    if (name != CurrentName() || !g_userEditEnabled)
        return;
    MacroBlock block;
    const MacroBlockProblem problem = ItemsToMacroBlock(name, ItemsOfList(), g_mouseButtonName, &block);
    if (problem != MacroBlockProblem::None) {
        ShowBlockRefused(problem);
        return;
    }
    SetKeyMacro(index, &assignment, &block);
}
