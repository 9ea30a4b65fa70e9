// The macros the mouse's keys hold: taken from a device image into the list and the macro
// files, and a macro's saved events sent to a key.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/DeviceCache.h"
#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/SaveFailures.h"
#include "device/TakenImage.h"
#include "pages/buttons/AssignmentCodes.h"
#include "pages/macro/MacroName.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/SaveInFlight.h"

#include "HIDUsb.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

// True when the mouse's data this run read of the model shown (with the program's own sends
// since) has key `key` holding another function than the macro `name`: the cached image, as old
// as the session that wrote it, shows there what the mouse no longer holds (a macro renamed or
// bound over since). False before any read of the model.
bool ReadSinceHoldsOther(int key, const QString& name)
{
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    if (g_loadedCacheName.isEmpty() || g_loadedCacheName != g_selectedCacheName)
        return false;
    return g_flashData.KeyAssignments[key].Type != uint8_t(KeyFunctionType::Macro)
           || MacroBlockName(g_flashData.MacroBlocks[key]) != name;
}

// True when the model's cached image has a macro key holding one of `names`.
bool CachedImageHoldsAny(const QStringList& names)
{
    FlashDataMap cached;
    if (names.isEmpty() || !ReadDeviceCache(g_selectedCacheName, &cached))
        return false;
    for (int key = 0; key < kKeyCount; ++key) {
        if (cached.KeyAssignments[key].Type == uint8_t(KeyFunctionType::Macro)
            && names.contains(MacroBlockName(cached.MacroBlocks[key])))
            return true;
    }
    return false;
}

// Writes the mouse's data read of the model shown as its cached image.
void CacheMouseRead(const FlashDataMap& read)
{
    QString name;
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        name = g_loadedCacheName;
    }
    if (!name.isEmpty() && name == g_selectedCacheName)
        WriteDeviceCache(name, read);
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
    // The cached image, said so by the road that hands it over, is as old as the end of the
    // session that wrote it, whatever came after (a save, a rename, a session ended by a kill):
    // no file is written over from it, no mark ends and no former name is forgotten, also when
    // the mouse answers again by the time it is shown; nor from any image while the mouse does
    // not answer. A key's macro whose file is gone gets it back, so that the macro the key shows
    // is listed, unless the user gave it another name since (a mark still says so, or the
    // mouse's data read since shows the key holding another).
    const ImageSource source = TakenImage::Source();
    if (source == ImageSource::Cached || !IsDeviceOnline(g_devicePath)) {
        if (!QFileInfo::exists(MacroStore::PathFor(name)) && unsentSaves_.RenamedFrom(name).isEmpty()
            && !ReadSinceHoldsOther(KeyNumer, name)) {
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
    if (source == ImageSource::Mouse)
        TakingMouseRead();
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
    if (!KeepsUnsentSave(name, KeyNumer, held && source == ImageSource::Mouse) && !held) {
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
    // Only the mouse's own data shows the save on the key: the program's image holds what it
    // sent, kept or not, so the save goes again at any other look at the keys. The mark goes
    // once the whole data read from the mouse is in, where it shows the saved file on every key
    // that holds the macro (SendUnsentSaves): a send that seemed to go through can still be lost
    // to a device that was not ready for it.
    if (!unsentSaves_.Contains(name) || mouseHoldsFile)
        return false;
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
    // The mouse's own data taken in since the last look, if that is what came. Once it is in,
    // the asked image is answered (the sends made here ask none) and one asked for meanwhile
    // is asked for now.
    const std::optional<FlashDataMap> read = std::exchange(mouseRead_, std::nullopt);
    readJudged_ = false;
    const auto answered = qScopeGuard([this] {
        if (sendSeen_ == SendSeen::Answering)
            sendSeen_ = SendSeen::None;
        if (askOwed_)
            MakeOwedAsk();
    });
    // Nothing goes to a mouse whose data this session has not read yet (a session opened again
    // since): the saves stay marked, and that read's look brings them. Sent now, each would be
    // refused and told as offline while the mouse answers.
    if (!IsDeviceOnline(g_devicePath) || !FlashDataRead())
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
    // The keys of the program's image that lack a save get it; the image then holds it, sent
    // or not, so it tells nothing of what the mouse keeps.
    for (const auto& [owner, key] : KeysOwedASave(FlashDataSnapshot(), saved))
        PostMsg::Instance()->EmitSigMacroDownLoadData(owner, key);
    if (read)
        EndMarksShownBy(*read, saved);
}

std::vector<std::pair<QString, int>> Macro::KeysOwedASave(const FlashDataMap& image,
                                                          const std::map<QString, MacroFileContent>& saved,
                                                          QStringList* formersHeld) const
{
    std::vector<std::pair<QString, int>> owed;
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyAssignment& assignment = image.KeyAssignments[key];
        if (assignment.Type != uint8_t(KeyFunctionType::Macro))
            continue;
        const MacroBlock& block = image.MacroBlocks[key];
        const QString holds = MacroBlockName(block);
        const QString owner = KeyOwner(holds, block, assignment.Value2);
        if (owner != holds && formersHeld)
            *formersHeld << holds;
        const auto file = saved.find(owner);
        if (file != saved.end()
            && (owner != holds || !KeyHoldsBoundFile(block, assignment.Value2, holds, file->second, g_mouseButtonName)))
            owed.emplace_back(owner, key);
    }
    return owed;
}

void Macro::EndMarksShownBy(const FlashDataMap& read, const std::map<QString, MacroFileContent>& saved)
{
    QStringList formersHeld; // former names under which a key holds the macro renamed from them
    QSet<QString> owed;
    for (const auto& entry : KeysOwedASave(read, saved, &formersHeld))
        owed.insert(entry.first);
    // The former names that go with their marks or as no key holds them. The cached image is
    // written only as a session ends: a session ended by a kill leaves one that still shows a
    // key holding such a name, and with no mark left to say it was renamed away, an offline
    // start would bring its file back from there. The mouse's data read now goes to the cache
    // first.
    QStringList formersGone;
    for (const QString& name : unsentSaves_.Names()) {
        const bool markGoes = saved.count(name) != 0 && !owed.contains(name);
        for (const QString& former : unsentSaves_.FormerNames(name)) {
            if (markGoes || !formersHeld.contains(former))
                formersGone << former;
        }
    }
    if (CachedImageHoldsAny(formersGone))
        CacheMouseRead(read);
    // A marked macro that every key of the mouse holding it holds as saved (or that no key
    // holds) is unmarked, and a former name no key holds is no one's; one save of the marks.
    for (const auto& entry : saved) {
        if (!owed.contains(entry.first))
            unsentSaves_.RemoveLater(entry.first);
    }
    unsentSaves_.ForgetFormerNames([&formersHeld](QStringView former) { return !formersHeld.contains(former); });
}

void Macro::AskToSeeSend()
{
    // A send made while the asked image is taken in asks none.
    if (sendSeen_ == SendSeen::Answering || askOwed_)
        return;
    askOwed_ = true;
    // Asked once the sends of this turn are made (a rebuild's, to every key of the macro): one
    // image shows them all.
    QMetaObject::invokeMethod(this, &Macro::MakeOwedAsk, Qt::QueuedConnection);
}

void Macro::MakeOwedAsk()
{
    // An image asked already may have been read before the send: this one is asked once its
    // answer is in (SendUnsentSaves).
    if (!askOwed_ || sendSeen_ != SendSeen::None)
        return;
    askOwed_ = false;
    if (UsbServer_ReadAllFlashData() != 0) {
        sendSeen_ = SendSeen::Asked;
        askedAtReturn_ = g_mouseReturns;
    }
}

void Macro::TakingMouseRead()
{
    if (std::exchange(readJudged_, true))
        return;
    // An image asked before the mouse was away (asleep, out of reach) is lost with it: the read
    // at its return is not the answer, and the sends made from it ask for theirs.
    if (sendSeen_ == SendSeen::Asked)
        sendSeen_ = g_mouseReturns == askedAtReturn_ ? SendSeen::Answering : SendSeen::None;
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
