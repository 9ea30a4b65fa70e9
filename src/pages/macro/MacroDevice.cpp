// The macros the mouse's keys hold: taken from a device image into the list and the macro
// files, and a macro's saved events sent to a key.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/SaveFailures.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/MacroName.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/SaveInFlight.h"

#include "HIDUsb.h"

#include <QFileInfo>
#include <QSet>

#include <map>

namespace {

constexpr int kKeyCount = int(sizeof(FlashDataMap::MacroBlocks) / sizeof(MacroBlock));

bool IsKeyIndex(int key)
{
    return key >= 0 && key < kKeyCount;
}

// The macro file of what key `key` holds in `image`: its repeat code, then its events.
QByteArray KeyMacroFile(const FlashDataMap& image, int key)
{
    return SerializeMacroFile(image.KeyAssignments[key].Value2,
                              MacroBlockItems(image.MacroBlocks[key], g_mouseButtonName), g_mouseButtonName);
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
    // An image shown while the mouse does not answer is the cached one. It is as old as the end
    // of the session that wrote it, whatever came after (a save, a rename, a session ended by
    // a kill): no file is written over from it, also when the mouse answers again by the time
    // it is shown. A key's macro whose file is gone gets it back, so that
    // the macro the key shows is listed, unless the user gave it another name since.
    if (g_showingCachedImage || !IsDeviceOnline(g_devicePath)) {
        if (!QFileInfo::exists(MacroStore::PathFor(name)) && unsentSaves_.RenamedFrom(name).isEmpty()) {
            const MacroStore::Result made = MacroStore::CreateWith(name, KeyMacroFile(DataMap, KeyNumer));
            SaveFailures::NoteFile(SaveCause::MacroFile,
                                   made == MacroStore::Result::Ok || made == MacroStore::Result::Exists,
                                   MacroStore::PathFor(name));
        }
        if (MacroStore::Usable(name))
            SelectOrAddMacro(name);
        ShowAsChosen(ChosenMacro());
        PostMsg::Instance()->EmitSigAddMacroButton();
        return;
    }
    // The mouse's own data (or the program's image of it): the one asked for to see a send,
    // once asked, is being taken in.
    if (sendSeen_ == SendSeen::Asked)
        sendSeen_ = SendSeen::Answering;
    // A file the key holds as it says, however its lines are laid out, stays as the user left it.
    // Any other is rebuilt in one save: the key's repeat code, then the device's events. A save
    // that fails (a full disk) keeps the old file and is told to the user; a macro is listed
    // only once its file is there.
    const int repeat = DataMap.KeyAssignments[KeyNumer].Value2;
    const std::optional<QByteArray> before = MacroStore::Read(name);
    const MacroFileContent shown = ParseReadMacroFile(before, g_mouseButtonName);
    const bool held = QFileInfo::exists(MacroStore::PathFor(name))
                      && KeyHoldsFile(block, repeat, name, shown, g_mouseButtonName);
    // A file another program changed since its mark was made is the file's own now: neither
    // it nor the macro renamed from the key's name goes to the key, and it follows the mouse.
    DropMarkOfChangedFile(name, before);
    const QString renamed = unsentSaves_.RenamedFrom(name);
    if (!renamed.isEmpty())
        DropMarkOfChangedFile(renamed, MacroStore::Read(renamed));
    if (TakesRenamedMacro(name, KeyNumer, block, repeat)) {
        PostMsg::Instance()->EmitSigAddMacroButton();
        return;
    }
    bool fileThere = true;
    bool rewritten = false;
    if (!KeepsUnsentSave(name, KeyNumer, held) && !held) {
        const QByteArray rebuilt = KeyMacroFile(DataMap, KeyNumer);
        const MacroStore::Result saved = MacroStore::Write(name, rebuilt);
        SaveFailures::NoteFile(SaveCause::MacroFile, saved == MacroStore::Result::Ok, MacroStore::PathFor(name));
        fileThere = saved == MacroStore::Result::Ok;
        rewritten = fileThere && rebuilt != before;
    }
    if (fileThere)
        SelectOrAddMacro(name);
    FollowRebuiltMacro(name, shown, rewritten);
    PostMsg::Instance()->EmitSigAddMacroButton();
}

bool Macro::KeepsUnsentSave(const QString& name, int key, bool mouseHoldsFile)
{
    if (!unsentSaves_.Contains(name))
        return false;
    // The mark goes only once the mouse's own data shows the saved file (the image asked for
    // once the mouse took a send of it, or the next): a send that seemed to go through can
    // still be lost to a device that was not ready for it. Keys that may still hold a former
    // name are looked at once the whole data is in.
    if (mouseHoldsFile) {
        // Unmarked at once, and on disk once the keys of the data are all in: one save
        // however many keys unmark their macros.
        if (unsentSaves_.FormerNames(name).isEmpty()) {
            unsentSaves_.RemoveLater(name);
            QMetaObject::invokeMethod(
                this, [this] { unsentSaves_.SaveRemovals(); }, Qt::QueuedConnection);
        }
        return false;
    }
    // Sent when the device data has been taken in, not from inside it.
    QMetaObject::invokeMethod(
        this, [this, name, key] { SlotMacroDownLoadData(name, key); }, Qt::QueuedConnection);
    return true;
}

void Macro::DropMarkOfChangedFile(const QString& name, const std::optional<QByteArray>& file)
{
    if (!unsentSaves_.FileHoldsMark(name, file))
        unsentSaves_.Remove(name);
}

QString Macro::KeyOwner(const QString& held, const MacroBlock& block, int repeat) const
{
    // A rename whose file move was cut short left the macro under its old name.
    const QString renamed = unsentSaves_.RenamedFrom(held);
    if (renamed.isEmpty() || !QFileInfo::exists(MacroStore::PathFor(renamed)))
        return held;
    // A key bound to the macro that bears the name now holds that one.
    const bool boundSince = QFileInfo::exists(MacroStore::PathFor(held))
                            && KeyHoldsBoundFile(block, repeat, held, MacroStore::Open(held, g_mouseButtonName),
                                                 g_mouseButtonName);
    return boundSince ? held : renamed;
}

bool Macro::TakesRenamedMacro(const QString& former, int key, const MacroBlock& block, int repeat)
{
    const QString renamed = KeyOwner(former, block, repeat);
    if (renamed == former)
        return false;
    // Sent when the device data has been taken in, not from inside it.
    QMetaObject::invokeMethod(
        this, [renamed, key] { PostMsg::Instance()->EmitSigMacroDownLoadData(renamed, key); }, Qt::QueuedConnection);
    return true;
}

bool Macro::MouseMayHoldName(const QString& name) const
{
    if (g_showingCachedImage || !IsDeviceOnline(g_devicePath))
        return true;
    const FlashDataMap image = FlashDataSnapshot();
    for (int key = 0; key < kKeyCount; ++key) {
        if (image.KeyAssignments[key].Type == uint8_t(KeyFunctionType::Macro)
            && MacroBlockName(image.MacroBlocks[key]) == name)
            return true;
    }
    return false;
}

void Macro::NameTakenAgain(const QString& name)
{
    if (!MouseMayHoldName(name))
        unsentSaves_.ForgetFormerName(name);
}

void Macro::SendUnsentSaves()
{
    if (!IsDeviceOnline(g_devicePath))
        return;
    const std::function<bool(QStringView)> hasFile = MacroStore::FileCheck();
    unsentSaves_.RemoveIf([&hasFile](QStringView name) { return !hasFile(name); }); // deleted, or a rename cut short
    // A file the page refuses is neither sent nor unmarked: the rebuild's send of it, queued
    // for every key that holds the macro, tells the user. One another program changed since
    // its mark was made is neither: its mark goes, and it follows the mouse.
    std::map<QString, MacroFileContent> saved;
    QStringList changed;
    for (const QString& name : unsentSaves_.Names()) {
        const std::optional<QByteArray> bytes = MacroStore::Read(name);
        if (!unsentSaves_.FileHoldsMark(name, bytes)) {
            changed << name;
            continue;
        }
        MacroFileContent content = ParseReadMacroFile(bytes, g_mouseButtonName);
        MacroBlock block;
        if (MacroFileToBlock(name, content, g_mouseButtonName, &block) == MacroBlockProblem::None)
            saved.emplace(name, std::move(content));
    }
    unsentSaves_.Remove(changed);
    const FlashDataMap image = FlashDataSnapshot();
    QSet<QString> sent;
    QStringList formersHeld; // former names under which a key holds the macro renamed from them
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyAssignment& assignment = image.KeyAssignments[key];
        if (assignment.Type != uint8_t(KeyFunctionType::Macro))
            continue;
        const MacroBlock& block = image.MacroBlocks[key];
        const QString holds = MacroBlockName(block);
        const QString owner = KeyOwner(holds, block, assignment.Value2);
        if (owner != holds)
            formersHeld << holds;
        const auto file = saved.find(owner);
        if (file == saved.end()
            || (owner == holds && KeyHoldsBoundFile(block, assignment.Value2, holds, file->second, g_mouseButtonName)))
            continue;
        sent << owner;
        PostMsg::Instance()->EmitSigMacroDownLoadData(owner, key);
    }
    // A marked macro that every key holding it holds as saved (or that no key holds) is unmarked.
    QStringList held;
    for (const auto& entry : saved) {
        if (!sent.contains(entry.first))
            held << entry.first;
    }
    unsentSaves_.Remove(held);
    // A rename that no key of the mouse holds under its old name (the mouse took it, or no key
    // held the macro) leaves nothing behind: a key given that name later holds what bears it.
    unsentSaves_.ForgetFormerNames([&formersHeld](QStringView former) { return !formersHeld.contains(former); });
    if (sendSeen_ == SendSeen::Answering)
        sendSeen_ = SendSeen::None;
}

void Macro::AskToSeeSend()
{
    if (sendSeen_ == SendSeen::None && UsbServer_ReadAllFlashData() != 0)
        sendSeen_ = SendSeen::Asked;
}

bool Macro::ImageHoldsSave(const QString& name, const QByteArray& bytes) const
{
    const MacroFileContent saved = ParseReadMacroFile(bytes, g_mouseButtonName);
    const FlashDataMap image = FlashDataSnapshot();
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyAssignment& assignment = image.KeyAssignments[key];
        if (assignment.Type == uint8_t(KeyFunctionType::Macro) && MacroBlockName(image.MacroBlocks[key]) == name
            && KeyHoldsFile(image.MacroBlocks[key], assignment.Value2, name, saved, g_mouseButtonName))
            return true;
    }
    return false;
}

void Macro::FollowRebuiltMacro(const QString& name, const MacroFileContent& before, bool rewritten)
{
    QListWidgetItem* shown = ChosenMacro();
    if (!shown || shown->text() != name || !rewritten) {
        ShowAsChosen(shown); // the rebuild made another row current
        return;
    }
    // What the page shows is what the mouse holds unless the events or the shown repeat mode
    // differ: only then is the macro opened again and the user told.
    const QString notice = MacroFromMouseNotice(before, MacroStore::Open(name, g_mouseButtonName));
    if (notice.isEmpty()) {
        ShowAsChosen(shown);
        return;
    }
    OpenMacro(shown);
    // Told once the device data has been taken in: a notice waits for the user.
    QMetaObject::invokeMethod(
        this, [this, notice, name] { ShowNotice(notice, name); }, Qt::QueuedConnection);
}

// The macro's saved file goes to the key, whatever the page shows by now: the events and the
// repeat mode the user saved, not the ones being edited.
void Macro::SlotMacroDownLoadData(QString MacroName, int index)
{
    const QString name = MacroName.remove(QChar(0));
    if (!IsKeyIndex(index) || !g_userEditEnabled || !ItemNamed(name) || !QFileInfo::exists(MacroStore::PathFor(name)))
        return;
    KeyAssignment assignment = FlashDataSnapshot().KeyAssignments[index];
    // The save's own send takes what the save wrote, whatever another program wrote in the file
    // during the wait; any other send takes the file as the page opens it: one the page refuses
    // is not sent, and the key keeps what it holds.
    bool inFlight = false;
    const std::optional<QByteArray> bytes = SaveInFlight::Read(name, &inFlight);
    const MacroFileContent saved = ParseReadMacroFile(bytes, g_mouseButtonName);
    // The repeat mode saved with the events goes with them to a key that holds a macro.
    if (saved.hasRepeatLine && assignment.Type == uint8_t(KeyFunctionType::Macro))
        assignment.Value2 = uint8_t(saved.repeatCode);
    MacroBlock block;
    const MacroBlockProblem problem = MacroFileToBlock(name, saved, g_mouseButtonName, &block);
    if (problem != MacroBlockProblem::None) {
        ShowBlockRefused(name, saved, problem);
        return;
    }
    // Nor is one another program changed since the save in any other way: it is not the save.
    // Its mark goes, and the file follows the key at the mouse's next data.
    if (!inFlight && !unsentSaves_.FileHoldsMark(name, bytes)) {
        unsentSaves_.Remove(name);
        return;
    }
    if (SetKeyMacro(index, &assignment, &block) && unsentSaves_.Contains(name))
        AskToSeeSend();
}
