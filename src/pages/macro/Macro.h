#pragma once

#include "pages/macro/EventClock.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroListEdits.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/KeyboardHook.h"

#include <QIcon>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QListWidgetItem;
class QMenu;

namespace Ui {
class Macro;
}

// The macro editor page: the list of the user's macros (one file each in the
// macro folder), the events and the repeat mode of the selected macro, and the
// management of macros (new, rename, delete, save, export, import), the
// recording of keys into the shown macro and the editing of its events.
class Macro : public QWidget {
    Q_OBJECT
public:
    explicit Macro(QWidget* parent);
    ~Macro() override;

    // Appends a key event (a press when `down`) to the shown macro and makes it current.
    void AddKeyEventItem(const QString& name, bool down);
    // Appends a delay in whole milliseconds and makes the item before it current.
    void AddDelayItem(double ms);
    // Inserts next to the current event: a key with a "10ms" delay; a mouse button's
    // press, delay and release with one more delay where needed; the delay before
    // the current event.
    void InsertKeyEventItems(const QString& name, bool down);
    void InsertMouseButtonItems(const QString& name);
    void InsertDelayItem(double ms);

    // The list's context menu for a point of the list (the caller runs it).
    std::unique_ptr<QMenu> ContextMenuFor(const QPoint& pos);

    // On each visit: the list follows the macro folder as it is now, files added, removed or
    // renamed by another program included. The shown macro stays shown, its edits too; when its
    // file is gone it stays listed only while it holds edits not saved yet.
    void FollowMacroFolder();

public slots:
    void SlotSetMacroPage();
    // The macro a key holds in `DataMap` becomes a macro of the list and its file's events.
    void SlotButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    // The shown macro's events go to key `index` of the mouse, when it is the macro named.
    void SlotMacroDownLoadData(QString MacroName, int index);

private slots:
    void on_NewHong_clicked();
    void on_DeleteHong_clicked();
    void on_Save_clicked();
    void SlotAllLanguage(int index);
    void on_listWidgetKey_itemChanged(QListWidgetItem* item);
    void on_NumberEdit_valueChanged(int value);
    void on_listWidgetHong_clicked(const QModelIndex& index);
    void on_listWidgetHong_customContextMenuRequested(const QPoint& pos);
    void ExPortMacro();
    void RenameMacro();
    void DeleteMacro();
    void CreateMewMacro();
    void InPortMacro();

    void on_StartRecord_clicked();
    void on_StopRecord_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void on_ChooseEvent_activated(int index);
    void on_Amend_clicked();
    void on_DeleteKey_clicked();
    void on_DelayTime_valueChanged(int value);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetUpSheets();
    void ShowSaveIdle();
    void ShowSaveActive();
    QString ListSheet(const QString& objectName) const;
    QString ButtonSheet(const QString& type, const QString& name, bool clickPicture = false) const;
    QString ToolButtonSheet() const;

    void SelectOrAddMacro(const QString& name);
    // After a rebuild of `name`'s file from the mouse: the shown macro stays as it is, edits
    // and Save included, unless the rebuild changed its file (`before` as the page opened it
    // until then): then the page shows the file and says so.
    void FollowRebuiltMacro(const QString& name, const MacroFileContent& before, bool rewritten);
    // True when `name` was saved and the mouse's data has not shown it yet: its file stays, and
    // goes to the key `key` once the rebuild is over, unless `mouseHoldsFile` (the mouse's own
    // data being taken in shows the key holding the file).
    bool KeepsUnsentSave(const QString& name, int key, bool mouseHoldsFile);
    // The macro a key holding `block`, named `held`, with the repeat code `repeat` belongs to:
    // the marked one renamed from `held` before the mouse's data showed the rename, unless the
    // block is the file that bears `held` now as it was bound (KeyHoldsBoundFile), whoever made
    // that file; else `held` itself.
    QString KeyOwner(const QString& held, const MacroBlock& block, int repeat) const;
    // The mark of `name` goes when its file, `file` as read now, no longer holds what the mark
    // was made with: another program changed it since.
    void DropMarkOfChangedFile(const QString& name, const std::optional<QByteArray>& file);
    // True when the key holds `former`, a name the user gave another name before the mouse's
    // data showed it: no file is made for it, and the renamed macro goes to the key once the
    // rebuild is over (through the hub: the key's row then shows the name the key holds).
    bool TakesRenamedMacro(const QString& former, int key, const MacroBlock& block, int repeat);
    // False when the mouse answers with its own data and none of its keys holds a macro named
    // `name`: no key can hold a renamed macro under that name any more.
    bool MouseMayHoldName(const QString& name) const;
    // A name given to a macro of the list again (New, import, a rename to it): a key that holds
    // it from now on holds that macro, so it leaves every mark's former names, unless the mouse
    // may still hold under it a macro renamed since (a rename made while the mouse was away).
    void NameTakenAgain(const QString& name);
    // Once the mouse's whole data is in: a marked macro goes to every key of the program's
    // image that holds it, under its name or a former one, with other events or another repeat
    // mode than its file. The marks end only as the data read from the mouse shows them met
    // (EndMarksShownBy), never by the program's image, which holds what it sent.
    void SendUnsentSaves();
    // The keys of `image` that hold a macro of `saved` (marked, by name) other than as saved,
    // under its name or a former one, each with that macro; the former names keys hold go to
    // `formersHeld`.
    std::vector<std::pair<QString, int>> KeysOwedASave(const FlashDataMap& image,
                                                       const std::map<QString, MacroFileContent>& saved,
                                                       QStringList* formersHeld = nullptr) const;
    // The data `read` from the mouse shows these marks met: a macro of `saved` that no key holds
    // other than as saved loses its mark, and a former name that no key holds leaves every mark.
    void EndMarksShownBy(const FlashDataMap& read, const std::map<QString, MacroFileContent>& saved);
    // A send of a marked save the mouse has taken: the mouse's whole image is asked for, so
    // that the mark goes as soon as its rebuild shows the key holding the save (a key that
    // does not keeps it). One image at a time: one asked while another is out is asked once
    // that answer is in; a send made while the answer is taken in asks none.
    void AskToSeeSend();
    void MakeOwedAsk();
    // The mouse's own whole data is being taken in: at the first look at it (the rebuild of a
    // key, or the page's own copy of it), whether it is the answer to the image asked for.
    void TakingMouseRead();
    // Whether a key of the program's image holds the macro `name` as `bytes` say: after a
    // send, that the mouse took it.
    bool ImageHoldsSave(const QString& name, const QByteArray& bytes) const;
    void ShowBlockRefused(const QString& name, const MacroFileContent& file, MacroBlockProblem problem);
    void LoadMacroList();
    // The page's own change of the folder, a macro's file made (`present`) or removed, as the
    // next visit finds it: the list has made it already, and that visit need not compare every
    // row to find it.
    void ListedFollows(const QString& name, bool present);
    // Shows the macro of `item` from its file, with nothing unsaved.
    void OpenMacro(QListWidgetItem* item);
    // `item` (none: no macro) becomes the shown macro with an empty event list and nothing unsaved.
    void StartShowing(QListWidgetItem* item);
    void ShowAsChosen(QListWidgetItem* item);
    void LoadMacroFile();
    void AddItem(const QString& text, bool release, const QIcon& icon);
    QListWidgetItem* NewItem(const QString& text, bool release) const;
    const QIcon& ItemIcon(const QString& text, bool release) const;
    void ActivateSave();
    void EnableEditing(bool enabled);
    void ShowRecordingLayout(bool recording);
    void RecordDelayBeforeFirstKey();
    // The event limit notice; a running recording ends first.
    void ReachedKeyLimit();
    bool AskKeyName(QString* name);
    bool AskDelay(int* ms);
    // Inserts the event of the insert chooser's entry `index`; false when nothing went in.
    bool InsertChosenEvent(int index);
    int RepeatCode() const;
    void ShowRepeatCode(int code);
    QVector<MacroFileItem> ItemsOfList() const;
    // The macro whose events the page shows: the one selected row. The list selects nothing of
    // its own (a press, the keys, the focus only move its current row, which no action takes).
    QListWidgetItem* ChosenMacro() const;
    // The row a context-menu action was opened on, else the shown macro.
    QListWidgetItem* TargetMacro() const;
    QListWidgetItem* ItemNamed(const QString& name) const;
    QString CurrentName() const;
    // Leaves the list without a current row, and so that the focus coming back makes none.
    void ClearCurrentMacro();

    // Refusals and failures, each shown as a small notice over the page.
    bool RefusedWhileRecording();
    // True, after the select-a-macro-first notice, when there is no macro to act on.
    bool RefusedWithoutMacro();
    // True, after the limit notice, when `newItems` more events, `newKeys` of them keys, would
    // not fit a macro file.
    bool RefusedPastLimit(int newItems, int newKeys);
    // The same for the items of an insert.
    bool RefusedPastLimit(const QVector<MacroPart>& parts);
    // The notice of `languageKey` (SameMacro::SetText), naming the macro `name` where its text does.
    void ShowNotice(const QString& languageKey, const QString& name = QString(), int dy = -50);
    // The notice of a file change that failed: a file of `paths` (or the way to it) that the one
    // rule refuses told as the start's notice tells it, with what was seen there and what helps;
    // otherwise the refused per-user folder named as its cause, or a failed write.
    void ShowFileFailure(bool refused, const QStringList& paths);
    // True, after the start's notice of it, when a file of `paths` (or the way to it) is one the
    // one rule refuses (AppPaths::refusedEntryOf): what the program saw there, not a damaged file.
    bool ShowRefusedFile(const QStringList& paths);
    // The notice of a save or rename failed because its unsent mark could not be kept.
    void ShowMarkFailure();
    void ShowSameName(int dy = -50);
    // The name dialog with its prompt `prompt` (QuestionDialog::SetPrompt); "" when cancelled.
    QString AskName(int prompt, const QString& renamed = QString());
    bool NameRefused(const QString& name);

    std::unique_ptr<Ui::Macro> ui;
    QString MacroFolder;
    QString CurrentMacroPath;
    QButtonGroup* DelayModeGroup = nullptr;
    QButtonGroup* RepeatModeGroup = nullptr;
    QString ButtonColor;
    QString PictureDir;
    bool EventsChanged = false;
    bool RepeatChanged = false;
    // While a context-menu action runs: the name of the row the menu was opened on.
    QString menuRow_;
    // The macros of the folder's listing the list last followed, with the page's own changes
    // of the folder since.
    QStringList listed_;
    // Macros saved (events, repeat mode, name) that the mouse's data has not shown on its keys yet.
    UnsentMacros unsentSaves_;
    // The mouse's image asked for to see a marked save's send: asked, or being taken in (its
    // rebuild, and the sends made from it, which ask for none again, so that a key that never
    // shows what it takes is not asked about again and again), or none asked.
    enum class SendSeen { None, Asked, Answering };
    SendSeen sendSeen_ = SendSeen::None;
    unsigned askedAtReturn_ = 0; // g_mouseReturns when the image was asked for
    bool askOwed_ = false;       // an image to ask for once none is out
    bool readJudged_ = false;    // the mouse's data being taken in has been judged an answer or not
    // The whole data last read from the mouse, until the marks have been looked at by it.
    std::optional<FlashDataMap> mouseRead_;
    QString ExportText;
    QString RenameText;
    QString DeleteText;
    QString NewMacroText;
    QString ImportText;
    QString MacroPrefix;
    QIcon pressIcon_;
    QIcon releaseIcon_;
    QIcon delayIcon_;

    // The recorder.
    std::unique_ptr<platform::RecorderHook> Hook;
    int PreviousKeyCode = 0;
    EventClock EventTimer;
    bool FirstEvent = false;
    int KeyEventCount = 0;
};
