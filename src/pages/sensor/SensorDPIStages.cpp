// Choosing the current stage (value buttons, marker drag) and the stage count.

#include "pages/sensor/SensorDPI.h"
#include "ui_SensorDPI.h"

#include "pages/sensor/DpiStageRules.h"

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
constexpr int kStagePitch = 91;
constexpr int kReleaseLeft = 15;
constexpr int kReleaseRight = 706;
} // namespace

bool SensorDPI::OfflineForUser() const
{
    return g_userEditEnabled && !IsDeviceOnline(g_devicePath) && !g_sensorPageRefreshing;
}

void SensorDPI::ValueButtonToggled(int stage, bool checked)
{
    if (!checked) {
        SetValueLook(stage, Look::Home);
        return;
    }
    SetValueLook(stage, Look::Selected);
    if (!g_userEditEnabled || g_sensorPageRefreshing)
        return;
    ConfirmedStage = CurrentStage;
    CurrentStage = stage;
    if (!SetCurrentDpiStage(static_cast<quint8>(stage))) {
        ShowStageSelected(ConfirmedStage);
        CurrentStage = ConfirmedStage;
        return;
    }
    ResetOtherColorButtons(stage);
    Stages[stage].Colour->setChecked(true);
    CurrentStage = stage;
    ConfirmedStage = stage;
    MoveMarkerTo(MarkerSlots[stage]);
    PostMsg::Instance()->EmitSigAddSensor(StageX(stage));
}

void SensorDPI::ValueButtonClicked()
{
    ShowStageSelected(ConfirmedStage);
}

void SensorDPI::CheckStageValueButton(int stage)
{
    if (OfflineForUser()) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    XSliderArmed = YSliderArmed = false;
    if (stage >= 0 && stage < kDpiStageCount)
        Stages[stage].Value->setChecked(true);
}

void SensorDPI::MoveMarkerTo(QPoint point)
{
    ui->label_8->move(point);
}

void SensorDPI::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    if (ui->label_8->geometry().contains(event->pos()) && CheckDeviceOnline()) {
        Dragging = true;
        DragOffset = event->pos() - ui->label_8->pos();
        MarkerPressAt = event->pos();
        MarkerPressButton = event->button();
    }
}

void SensorDPI::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton || !Dragging)
        return;
    if (DragArea.contains(event->pos()))
        MoveMarkerTo(event->pos() - DragOffset);
    else
        mouseReleaseEvent(event);
}

// The marker stands over the lower part of the current stage's colour bar. A press there
// is the marker's (it may start a drag); a left click that stays on the bar is the bar's too,
// and as the bar answers no other button, the marker passes on no other either.
QToolButton* SensorDPI::ColourBarClickedOnMarker(const QMouseEvent* release) const
{
    if (release->type() != QEvent::MouseButtonRelease || MarkerPressButton != Qt::LeftButton
        || release->button() != Qt::LeftButton
        || (release->pos() - MarkerPressAt).manhattanLength() >= QApplication::startDragDistance())
        return nullptr;
    for (const StageButtons& stage : Stages) {
        const QRect bar = stage.Colour->geometry();
        if (stage.Colour->isVisible() && bar.contains(MarkerPressAt) && bar.contains(release->pos()))
            return stage.Colour;
    }
    return nullptr;
}

void SensorDPI::mouseReleaseEvent(QMouseEvent* event)
{
    if (!Dragging)
        return;
    Dragging = false;
    if (QToolButton* bar = ColourBarClickedOnMarker(event)) {
        // A click moves no marker: it stays at its slot and nothing is written.
        MoveMarkerTo(MarkerSlots[CurrentStage]);
        bar->click();
        return;
    }
    const QPoint slot = MarkerSlots[CurrentStage];
    const int x = event->pos().x();
    if (!ui->label_8->geometry().contains(event->pos()) || x < kReleaseLeft || x > kReleaseRight) {
        MoveMarkerTo(slot);
        return;
    }
    if (const std::optional<int> limit = ReleaseLimit(ui->ChooseEvent->currentIndex()); limit && x > *limit) {
        MoveMarkerTo(slot);
        if (g_userEditEnabled)
            SetCurrentDpiStage(static_cast<quint8>(CurrentStage));
        return;
    }
    const std::optional<int> steps = StageStepsForOffset(x - slot.x());
    const int target = CurrentStage + steps.value_or(0);
    if (!steps || target < 0 || target >= kDpiStageCount) {
        MoveMarkerTo(slot);
        return;
    }
    MoveMarkerTo(QPoint(slot.x() + kStagePitch * *steps, slot.y()));
    CurrentStage = target;
    CheckStageValueButton(CurrentStage);
    if (g_userEditEnabled)
        SetCurrentDpiStage(static_cast<quint8>(CurrentStage));
}

void SensorDPI::ExchangeStages(int from, int to)
{
    const QString fromColour = StageColors[from];
    const QString fromText = Stages[from].Value->text();
    const auto moved = [this](const QString& text) { return XyMode() ? text : QString::number(text.toInt()); };
    StageColors[from] = StageColors[to];
    RestyleColorButton(from);
    Stages[from].Value->setText(moved(Stages[to].Value->text()));
    StageColors[to] = fromColour;
    RestyleColorButton(to);
    MoveMarkerTo(MarkerSlots[to]);
    Stages[to].Value->setText(moved(fromText));
    Stages[to].Value->setChecked(true);
}

// Nothing more is sent after a refused write of a lowered count: the two stages exchange
// back, the stage the mouse holds as current is selected and the combo shows the count
// the mouse holds.
void SensorDPI::TakeBackLoweredCount(int stage, int index, int countIndex, int count)
{
    {
        const QSignalBlocker blocker(Stages[stage].Value);
        ExchangeStages(index, stage);
    }
    const int held = FlashDataSnapshot().CurrentDpiStage;
    CurrentStage = ConfirmedStage = held < kDpiStageCount ? held : stage;
    ShowStageSelected(CurrentStage);
    StageCountIndex = countIndex;
    StageCount = count;
    {
        const QSignalBlocker blocker(ui->ChooseEvent);
        ui->ChooseEvent->setCurrentIndex(countIndex);
    }
    PostMsg::Instance()->EmitSigAddSensor(StageX(CurrentStage));
}

void SensorDPI::on_ChooseEvent_currentIndexChanged(int index)
{
    if (!CheckDeviceOnline()) {
        const QSignalBlocker blocker(ui->ChooseEvent);
        ui->ChooseEvent->setCurrentIndex(StageCountIndex);
        return;
    }
    // Only indexes of existing stages are taken; an empty combo reports -1.
    if (index < 0 || index >= kDpiStageCount)
        return;
    const int countIndex = StageCountIndex;
    const int count = StageCount;
    StageCountIndex = index;
    bool swapped = false; // the exchange sent the new count with the stages
    if (!g_sensorPageRefreshing) {
        const int current = CurrentStage;
        StageAtCountChange = current;
        if (index < current) {
            ExchangeStages(current, index);
            // The stage's own slot wrote it as the current one; refused, it kept the former.
            const bool stageWritten = CurrentStage == index;
            StageCount = index + 1;
            CurrentStage = index;
            if (g_userEditEnabled) {
                const FlashDataMap image = FlashDataSnapshot();
                const DpiStageEntry atIndex = image.DpiStages[index];
                const DpiStageEntry atCurrent = image.DpiStages[current];
                if (!stageWritten || !SwapDpiStages(&atIndex, &atCurrent, index, current, index)) {
                    TakeBackLoweredCount(current, index, countIndex, count);
                    return;
                }
                swapped = true;
            }
        }
        ShowStageButtons(index);
    }
    if (!g_userEditEnabled || g_sensorPageRefreshing)
        return;
    // Offline the notice is told and the panel keeps what it shows. A count the mouse answers
    // for but did not take (its data not read yet in this session, a dropped send) goes back
    // as well, unless the exchange above has sent it already.
    const bool online = IsDeviceOnline(g_devicePath);
    if (!SetDpiStageCount(static_cast<quint8>(index + 1)) && online && !swapped) {
        StageCountIndex = countIndex;
        const QSignalBlocker blocker(ui->ChooseEvent);
        ui->ChooseEvent->setCurrentIndex(countIndex);
        ShowStageButtons(countIndex);
    }
}
