/*
 * Drives a progress bar with two timers that share Stage and StageLimits: a slow one creeps below
 * the next limit, a fast one catches up after mUpdate. Start must come first, as it fills the
 * limits.
 */
#include "widgets/MyProgressBar.h"

namespace {
constexpr int kFillIntervalMs = 5;
}

MyProgressBar::MyProgressBar(QWidget* parent)
    : QProgressBar(parent)
    , CreepTimer(new QTimer(this))
    , FillTimer(new QTimer(this))
{
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(CreepTimer, &QTimer::timeout, this, &MyProgressBar::Creep);
    connect(FillTimer, &QTimer::timeout, this, &MyProgressBar::Fill);
    SetProgress(0);
}

void MyProgressBar::SetProgress(int value)
{
    setValue(value);
    // An empty range gives 0 instead of dividing by zero.
    const double share = maximum() > minimum() ? 100.0 * (value - minimum()) / (maximum() - minimum()) : 0.0;
    setFormat(QStringLiteral("%1%").arg(share, 0, 'f', 1));
}

void MyProgressBar::Start(int stageCount, int interval)
{
    SetProgress(0);
    Stage = 0;
    SetStageCount(stageCount);
    CreepTimer->start(interval);
}

void MyProgressBar::SetStageCount(int stageCount)
{
    const int count = qMax(1, stageCount); // no stage count divides by zero
    StageLimits = {0};
    for (int i = 1; i < count; ++i)
        StageLimits.append(StageLimits.last() + 100 / count);
    // The last limit is set outright because the division rounds down: three stages give 0, 33,
    // 66, 100.
    StageLimits.append(100);
}

void MyProgressBar::mUpdate()
{
    // Already at the last stage, or not started.
    if (Stage + 1 >= StageLimits.size())
        return;
    ++Stage;
    FillTimer->start(kFillIntervalMs);
    if (Stage == StageLimits.size() - 1)
        CreepTimer->stop();
}

void MyProgressBar::Creep()
{
    // Stops one short of the limit: for 33, the last step goes from 31 to 32.
    if (Stage + 1 < StageLimits.size() && value() <= StageLimits.at(Stage + 1) - 2)
        SetProgress(value() + 1);
}

void MyProgressBar::Fill()
{
    if (value() < StageLimits.value(Stage))
        SetProgress(value() + 1);
    else
        FillTimer->stop();
}
