#pragma once

#include <QProgressBar>
#include <QTimer>
#include <QVector>

// A progress bar that fills in stages: between two calls of mUpdate() it creeps
// towards the next stage's limit, and each call fills up to that limit quickly.
// The program carries it but does not use it.
class MyProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit MyProgressBar(QWidget* parent = nullptr);

    // Shows `value` and its share of the range with one decimal, e.g. "42.0%".
    void SetProgress(int value);
    // Starts again from 0 with `stageCount` stages, creeping every `interval` ms.
    void Start(int stageCount, int interval);
    // Limits 0, 100 / n, 2 * (100 / n), ..., 100.
    void SetStageCount(int stageCount);

    QVector<int> StageLimits;
    int Stage = 0;
    QTimer* CreepTimer;
    QTimer* FillTimer;

public slots:
    void mUpdate();

private:
    void Creep();
    void Fill();
};
