/*
 * Couples a slider with a number box through ShowPosition, which turns a slider position into a
 * number and a unit by way of dormant::SleepStepAt. sliderMoved only refreshes the display;
 * valueChanged also writes the step's code if editing is allowed. The units arrive through
 * SetItemText and are empty until then.
 */
#include "dormant/StopCloseTimeB.h"
#include "ui_StopCloseTimeB.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"

#include <QSignalBlocker>

StopCloseTimeB::StopCloseTimeB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::StopCloseTimeB>())
{
    ui->setupUi(this);
    dormant::StyleTimePanel(ui->StopClose, ui->spinBoxA);
}

StopCloseTimeB::~StopCloseTimeB() = default;

int StopCloseTimeB::PositionNumber(int position)
{
    // A position without a step gives 0, which ShowPosition shows with the seconds unit.
    const std::optional<dormant::SleepStep> step = dormant::SleepStepAt(position);
    return step ? step->Number : 0;
}

void StopCloseTimeB::ShowPosition(int position)
{
    const std::optional<dormant::SleepStep> step = dormant::SleepStepAt(position);
    ui->spinBoxA->setValue(PositionNumber(position));
    ui->spinBoxA->setSuffix(step && step->Minutes ? MinutesUnit : SecondsUnit);
}

void StopCloseTimeB::SetIndexSilently(int index)
{
    {
        // While blocked, the slider sends no valueChanged, so no code is written and the display
        // has to be refreshed by hand below. Index 0 becomes position 1.
        const QSignalBlocker blocker(ui->StopClose);
        ui->StopClose->setValue(index + 1);
    }
    ShowPosition(index + 1);
}

void StopCloseTimeB::SetItemText(int index, const QString& text)
{
    if (index == 0)
        SecondsUnit = dormant::UnitOfChoice(text, QStringLiteral("10"));
    else if (index == 5)
        MinutesUnit = dormant::UnitOfChoice(text, QStringLiteral("15"));
    else
        return;
    ShowPosition(ui->StopClose->value());
}

void StopCloseTimeB::on_StopClose_sliderMoved(int position)
{
    ShowPosition(position);
}

void StopCloseTimeB::on_StopClose_valueChanged(int value)
{
    ShowPosition(value);
    const std::optional<dormant::SleepStep> step = dormant::SleepStepAt(value);
    if (step && UserMayEdit(g_lightPageRefreshing))
        SetSleepTime(quint8(step->Code));
}
