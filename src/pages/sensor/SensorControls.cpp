// The sensor page's own controls: sensor mode, performance mode and sleep time.

#include "pages/sensor/Sensor.h"
#include "ui_Sensor.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/SensorRules.h"

#include <QSignalBlocker>

// Enabling the whole page must not open the sleep list while performance mode is off, so its state
// is derived again from the check box.
void Sensor::changeEvent(QEvent* /*event*/)
{
    ui->PerformanceOpen->setEnabled(ui->Performance->isChecked());
}

void Sensor::on_ModelChoose_currentIndexChanged(int index)
{
    // -1: the combo lost its item (a mode outside the list was shown); nothing to write.
    if (!g_userEditEnabled || g_sensorPageRefreshing || index == sensor::kCordedMode || index < 0)
        return;
    if (SetSensorMode(quint8(index))) {
        LastModeIndex = index;
        return;
    }
    // Without the blocker, putting the old index back would enter this slot again and write to the
    // mouse once more.
    const QSignalBlocker blocker(ui->ModelChoose);
    ui->ModelChoose->setCurrentIndex(LastModeIndex);
}

void Sensor::on_Performance_toggled(bool checked)
{
    ui->PerformanceOpen->setEnabled(checked);
}

// clicked comes only from the user, while toggled also follows setChecked; the write is therefore
// made here and not in the toggled slot.
void Sensor::on_Performance_clicked(bool checked)
{
    if (g_userEditEnabled) {
        if (SetPerformanceMode(checked ? 1 : 0)) {
            PostMsg::Instance()->EmitSig20KOpen(checked);
        } else {
            const QSignalBlocker blocker(ui->Performance);
            ui->Performance->setChecked(!checked);
            // The blocker also keeps on_Performance_toggled from running, so the sleep list is set
            // back by hand.
            ui->PerformanceOpen->setEnabled(!checked);
        }
    }
    PostMsg::Instance()->EmitSigtVis(0);
}

void Sensor::on_PerformanceOpen_currentIndexChanged(int index)
{
    if (!g_userEditEnabled || g_sensorPageRefreshing)
        return;
    if (index < 0 || index >= int(sensor::kSleepCodes.size()))
        return;
    if (!SetSleepTime(quint8(sensor::kSleepCodes[size_t(index)]))) {
        const QSignalBlocker blocker(ui->PerformanceOpen);
        ui->PerformanceOpen->setCurrentIndex(LastSleepIndex);
        return;
    }
    // Stored only after the mouse took the value, so a later refusal returns to an accepted one.
    LastSleepIndex = index;
    PostMsg::Instance()->EmitSigSleep(index);
}
