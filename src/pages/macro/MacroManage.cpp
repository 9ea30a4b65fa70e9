// New, rename, delete and save of macros, and the macro list's context menu.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/macro/MacroName.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/QuestionDialog.h"
#include "pages/macro/SaveInFlight.h"
#include "platform/AppPaths.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/ExeIsRun.h"
#include "widgets/SameMacro.h"
#include "widgets/UserFolderNotice.h"

#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>

namespace {

// Where the macro page places its notices and its name dialog.
constexpr int kDialogDx = -100;
constexpr int kDialogDy = -50;

// The notice that says what has to come first: a selected macro, or the end of a recording.
void ShowExeIsRun(QWidget* page, void (ExeIsRun::*showText)())
{
    ExeIsRun notice;
    (notice.*showText)();
    SmallDialog::PlaceOver(&notice, page, kDialogDx, kDialogDy);
    notice.exec();
}

} // namespace

bool Macro::RefusedWhileRecording()
{
    if (!g_macroRecording)
        return false;
    ShowExeIsRun(this, &ExeIsRun::ShowStopRecordFirst);
    return true;
}

bool Macro::RefusedWithoutMacro()
{
    if (TargetMacro())
        return false;
    ShowExeIsRun(this, &ExeIsRun::ShowSelectMacroFirst);
    return true;
}

// A macro that does not fit a key of the mouse, or whose file the page refuses, is not sent at all.
void Macro::ShowBlockRefused(const QString& name, const MacroFileContent& file, MacroBlockProblem problem)
{
    if (problem == MacroBlockProblem::NameTooLong)
        ShowNotice(QStringLiteral("DialogMacroNameInvalid"));
    else if (problem == MacroBlockProblem::FileRefused && !ShowRefusedFile({MacroStore::PathFor(name)}))
        ShowNotice(RefusalNotice(file), MacroFileName(name));
    else
        ShowNotice(QStringLiteral("DialogMacroTooLong"), MacroFileName(name));
}

void Macro::ShowNotice(const QString& languageKey, const QString& name, int dy)
{
    SameMacro notice;
    notice.SetText(languageKey, name);
    SmallDialog::PlaceOver(&notice, this, kDialogDx, dy);
    notice.exec();
}

void Macro::ShowFileFailure(bool refused, const QStringList& paths)
{
    if (refused && ShowRefusedFile(paths))
        return;
    ShowNotice(refused ? QStringLiteral("DialogMacroFolderRefused") : QStringLiteral("DialogMacroFileFail"));
}

bool Macro::ShowRefusedFile(const QStringList& paths)
{
    return UserFolderNotice::TellRefused(paths, this, kDialogDx, kDialogDy);
}

void Macro::ShowMarkFailure()
{
    ShowFileFailure(!platform::AppPaths::mayUse(UnsentMacros::Path()), {UnsentMacros::Path()});
}

void Macro::ShowSameName(int dy)
{
    ShowNotice(QString(), QString(), dy);
}

QString Macro::AskName(int prompt, const QString& renamed)
{
    QuestionDialog dialog;
    dialog.SetPrompt(prompt, renamed);
    SmallDialog::PlaceOver(&dialog, this, kDialogDx, kDialogDy);
    dialog.exec();
    return dialog.MacroName;
}

// A name that cannot be a macro's file name is refused with the page's notice.
bool Macro::NameRefused(const QString& name)
{
    if (CheckMacroName(name) == MacroNameProblem::None)
        return false;
    ShowNotice(QStringLiteral("DialogMacroNameInvalid"));
    return true;
}

void Macro::on_NewHong_clicked()
{
    if (RefusedWhileRecording())
        return;
    const QString name = AskName(0);
    if (name.isEmpty() || NameRefused(name))
        return;
    if (!ui->listWidgetHong->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ShowSameName();
        return;
    }
    const MacroStore::Result created = MacroStore::CreateEmpty(name);
    switch (created) {
    case MacroStore::Result::Ok: break;
    case MacroStore::Result::Exists: // a file the list does not show is never emptied
        ShowSameName();
        return;
    default: ShowFileFailure(created == MacroStore::Result::Refused, {MacroStore::PathFor(name)}); return;
    }
    NameTakenAgain(name);
    ui->listWidgetHong->addItem(name);
    ListedFollows(name, true);
    StartShowing(ui->listWidgetHong->item(ui->listWidgetHong->count() - 1));
    CurrentMacroPath = MacroStore::PathFor(name);
    ui->ReNumber->setChecked(true);
    ui->NumberEdit->setValue(1);
}

void Macro::CreateMewMacro()
{
    on_NewHong_clicked();
}

void Macro::RenameMacro()
{
    if (RefusedWithoutMacro())
        return;
    const QString oldName = TargetMacro()->text();
    const QString newName = AskName(1, oldName);
    // The row is found again: the list may change while the question is open.
    QListWidgetItem* item = ItemNamed(oldName);
    if (!item || newName.isEmpty() || NameRefused(newName))
        return;
    if (!ui->listWidgetHong->findItems(newName, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ShowSameName();
        return;
    }
    // The mark before the file, so that a kill at any instant leaves them agreeing: the keys
    // that hold the macro under its old name take it under the new one once the mouse's data
    // shows them, also when the mouse cannot take the rename now. A mark that cannot be kept
    // fails the rename: the next start would not know the keys' old name.
    if (!unsentSaves_.Rename(oldName, newName, MacroStore::Read(oldName))) {
        ShowMarkFailure();
        return;
    }
    const MacroStore::Result renamed = MacroStore::Rename(oldName, newName);
    if (renamed != MacroStore::Result::Ok)
        unsentSaves_.Remove(newName);
    switch (renamed) {
    case MacroStore::Result::Ok: break;
    case MacroStore::Result::Exists: ShowSameName(); return;
    default:
        ShowFileFailure(renamed == MacroStore::Result::Refused,
                        {MacroStore::PathFor(oldName), MacroStore::PathFor(newName)});
        return;
    }
    unsentSaves_.Remove(oldName);
    NameTakenAgain(newName); // judged by the keys as they were before the rename reaches them
    item->setText(newName);
    ListedFollows(oldName, false);
    ListedFollows(newName, true);
    if (item == ChosenMacro())
        CurrentMacroPath = MacroStore::PathFor(newName);
    SaveInFlight::Rename(oldName, newName);
    PostMsg::Instance()->EmitSigMacroRename(oldName, newName);
    // The mouse's data is asked to show the rename: its mark goes, and the old name is no one's
    // former name, once that data shows no key holding the old name (the keys took the new one,
    // or none held it), not as the program's image, which holds what it sent, says so. A save
    // of the macro on its way to the keys asks once it is sent.
    if (!SaveInFlight::Holds(newName))
        AskToSeeSend();
}

void Macro::on_DeleteHong_clicked()
{
    if (RefusedWhileRecording() || RefusedWithoutMacro())
        return;
    const QString name = TargetMacro()->text();
    DeleteConfirm confirm;
    confirm.SetMacroName(name); // the menu's row is not the one the list highlights
    SmallDialog::PlaceOver(&confirm, this, kDialogDx, kDialogDy);
    confirm.exec();
    // The row is found again: the list may change while the question is open.
    if (!confirm.Accepted || !ItemNamed(name))
        return;
    const MacroStore::Result removed = MacroStore::Remove(name);
    if (removed != MacroStore::Result::Ok) {
        ShowFileFailure(removed == MacroStore::Result::Refused, {MacroStore::PathFor(name)});
        return;
    }
    unsentSaves_.Remove(name);
    PostMsg::Instance()->EmitSigDeleteMacroButton(MacroPrefix + name);
    QListWidgetItem* item = ItemNamed(name);
    const bool shown = item == ChosenMacro();
    delete ui->listWidgetHong->takeItem(ui->listWidgetHong->row(item));
    ListedFollows(name, false);
    if (shown)
        StartShowing(nullptr); // nothing is shown that could be saved
    else
        ShowAsChosen(ChosenMacro()); // the shown macro stays, its edits too
}

void Macro::DeleteMacro()
{
    on_DeleteHong_clicked();
}

void Macro::on_Save_clicked()
{
    if (RefusedWhileRecording())
        return;
    ShowSaveIdle();
    if (RefusedWithoutMacro())
        return;
    if (RefusedPastLimit(0, 0)) { // a list the page could not open again stays unsaved
        ShowSaveActive();
        return;
    }
    const QString name = CurrentName();
    CurrentMacroPath = MacroStore::PathFor(name);
    const QByteArray bytes = SerializeMacroFile(RepeatCode(), ItemsOfList(), g_mouseButtonName);
    // Until the saved events and repeat mode are on the mouse, the mouse's older copy never
    // replaces them. The mark goes first: a kill at any instant leaves a file that is either
    // the one before (a mark on it is harmless) or the saved one with its mark. A mark that
    // cannot be kept fails the save: the next start would replace the file from the mouse.
    // The mark keeps what the file holds, so that it stands only while the file holds that:
    // until the save is on disk the file before it too, when a mark stood on it, so that a save
    // that fails leaves that mark standing; it takes away one the file no longer held.
    const bool marked = unsentSaves_.Contains(name);
    const std::optional<QByteArray> before = marked ? MacroStore::Read(name) : std::nullopt;
    const bool markHeld = marked && unsentSaves_.FileHoldsMark(name, before);
    QByteArrayList held{bytes};
    if (markHeld && before)
        held.prepend(*before);
    if ((EventsChanged || RepeatChanged || marked) && !unsentSaves_.Insert(name, held)) {
        ShowSaveActive();
        ShowMarkFailure();
        return;
    }
    const MacroStore::Result written = MacroStore::Write(name, bytes);
    if (written == MacroStore::Result::Ok && held.size() > 1)
        unsentSaves_.Insert(name, {bytes});
    if (written != MacroStore::Result::Ok) {
        if (!markHeld)
            unsentSaves_.Remove(name);
        ShowSaveActive();
        ShowFileFailure(written == MacroStore::Result::Refused, {MacroStore::PathFor(name)});
        return;
    }
    {
        // The sends of this save take what it wrote, also after the wait before the events go.
        const SaveInFlight inFlight(name, bytes);
        if (EventsChanged) {
            EventsChanged = false;
            PostMsg::Instance()->EmitSigUpDataMacro(name, 0);
        }
        if (RepeatChanged) {
            PostMsg::Instance()->EmitSigUpDataMacro(name, 1);
            RepeatChanged = false;
        }
    }
    // A key the program's image shows holding the save took a send of it (the button page sends
    // a repeat mode alone), or held it already: the mouse's data is asked to show it.
    if (unsentSaves_.Contains(name) && ImageHoldsSave(name, bytes))
        AskToSeeSend();
}

// The actions over a row act on that row, whichever macro the page shows.
std::unique_ptr<QMenu> Macro::ContextMenuFor(const QPoint& pos)
{
    auto menu = std::make_unique<QMenu>();
    const QListWidgetItem* row = ui->listWidgetHong->itemAt(pos);
    const QString rowName = row ? row->text() : QString();
    const auto add = [this, &menu, rowName](const QString& text, void (Macro::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setFont(ui->listWidgetHong->font());
        connect(action, &QAction::triggered, this, [this, slot, rowName] {
            const QScopedValueRollback<QString> target(menuRow_, rowName);
            (this->*slot)();
        });
    };
    if (row) {
        add(ExportText, &Macro::ExPortMacro);
        add(RenameText, &Macro::RenameMacro);
        add(DeleteText, &Macro::DeleteMacro);
    } else {
        add(NewMacroText, &Macro::CreateMewMacro);
        add(ImportText, &Macro::InPortMacro);
    }
    return menu;
}

// The press that opened the menu made its row current; the current row goes back to the
// shown macro.
void Macro::on_listWidgetHong_customContextMenuRequested(const QPoint& pos)
{
    ContextMenuFor(pos)->exec(QCursor::pos());
    ShowAsChosen(ChosenMacro());
}
