#pragma once

#include "dormant/OptionToggleB.h"

#include <memory>

namespace Ui {
class MotionSyncB;
}

// The motion sync toggle in the alternative layout.
class MotionSyncB : public OptionToggleB {
    Q_OBJECT
public:
    explicit MotionSyncB(QWidget* parent = nullptr);
    ~MotionSyncB() override;

private slots:
    void on_MotionSync_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::MotionSyncB> ui;
};
