// Recording keys into the shown macro: start, stop, the page reset and each key event.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/DebugLog.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/macro/VirtualKeyNames.h"
#include "widgets/KeyNumberLimit.h"

namespace {

// A recorded key and the delay before it.
constexpr int kItemsPerKey = 2;
// Where the recorder places its notices.
constexpr int kNoticeDx = -100;
constexpr int kNoticeDy = -50;
// The pause put between mouse-button items and the first recorded key.
constexpr int kInsertedDelayMs = 10;

} // namespace

// The options, the insert menu and the lists that a recording locks.
void Macro::EnableEditing(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->AutoInsertDelay, ui->DefaultDelay, ui->EasyDelay, ui->ReUntilLoose, ui->ReUntilClick, ui->ReUntil,
             ui->ReNumber, ui->ChooseEvent, ui->DelayTime, ui->NumberEdit, ui->listWidgetHong})
        w->setEnabled(enabled);
}

void Macro::ShowRecordingLayout(bool recording)
{
    ui->StartRecord->setVisible(!recording);
    ui->StopRecord->setVisible(recording);
}

void Macro::on_StartRecord_clicked()
{
    if (RefusedWithoutMacro())
        return;
    EnableEditing(false);
    PostMsg::Instance()->EmitSigStartRecord(0);
    KeyEventCount = 0;
    EventsChanged = true;
    Hook->Install();
    platform::RecorderHook::callback = [this](int keyCode, bool down, bool repeat) {
        UpdateCapslockTip(keyCode, down, repeat);
    };
    ShowRecordingLayout(true);
    g_macroRecording = true;
    FirstEvent = true;
    ui->listWidgetKey->clear();
    PreviousKeyCode = -1;
}

void Macro::on_StopRecord_clicked()
{
    PostMsg::Instance()->EmitSigStartRecord(1);
    Hook->Uninstall();
    KeyEventCount = 0;
    ShowRecordingLayout(false);
    EnableEditing(true);
    g_macroRecording = false;
    ShowSaveActive();
    PreviousKeyCode = -1;
}

// Leaving the device page ends a recording; the list keeps what was recorded.
void Macro::SlotSetMacroPage()
{
    PostMsg::Instance()->EmitSigStartRecord(1);
    Hook->Uninstall();
    ShowRecordingLayout(false);
    EnableEditing(true);
    g_macroRecording = false;
    PreviousKeyCode = -1;
    ShowSaveIdle();
}

void Macro::UpdateCapslockTip(int keyCode, bool downOrUp, bool)
{
    qCDebug(lcKeys) << "macro key" << keyCode << (downOrUp ? "down" : "up");
    if (!g_macroRecording) {
        EventTimer.Restart();
        return;
    }
    if (keyCode == PreviousKeyCode) {
        if (downOrUp)
            return; // an auto-repeated press
        PreviousKeyCode = 0;
    } else {
        PreviousKeyCode = keyCode;
    }
    // Mouse clicks fill the list too: a key and its delay that no longer fit end the recording.
    if (RefusedPastLimit(kItemsPerKey, 1))
        return;
    if (FirstEvent) {
        RecordDelayBeforeFirstKey();
        EventTimer.Restart();
        FirstEvent = false;
    } else {
        const qint64 elapsed = EventTimer.Elapsed();
        qCDebug(lcKeys) << "macro delay" << elapsed;
        AddDelayItem(ui->AutoInsertDelay->isChecked() ? double(elapsed) : double(ui->DelayTime->value()));
        EventTimer.Restart();
    }
    const std::optional<QString> name = VirtualKeyName(keyCode);
    if (!name) {
        FirstEvent = true; // the next event follows the delay already there
        return;
    }
    ++KeyEventCount;
    AddKeyEventItem(*name, downOrUp);
    if (KeyEventCount >= MaxMacroEvents)
        ReachedKeyLimit();
}

// Mouse buttons clicked before the first key end the list with a key item; a delay
// keeps the list alternating.
void Macro::RecordDelayBeforeFirstKey()
{
    const int count = ui->listWidgetKey->count();
    if (count == 0 || ui->listWidgetKey->item(count - 1)->text().contains(QLatin1String("ms")))
        return;
    AddDelayItem(ui->AutoInsertDelay->isChecked() ? kInsertedDelayMs : ui->DelayTime->value());
}

// A recording ends as Stop ends it, before the notice says why: the page shows Start
// again and the recorded events can be saved.
void Macro::ReachedKeyLimit()
{
    if (g_macroRecording)
        on_StopRecord_clicked();
    KeyNumberLimit notice;
    SmallDialog::PlaceOver(&notice, this, kNoticeDx, kNoticeDy);
    notice.exec();
}
