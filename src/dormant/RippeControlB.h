#pragma once

#include "dormant/OptionToggleB.h"

#include <memory>

namespace Ui {
class RippeControlB;
}

// The ripple control toggle in the alternative layout.
class RippeControlB : public OptionToggleB {
    Q_OBJECT
public:
    explicit RippeControlB(QWidget* parent = nullptr);
    ~RippeControlB() override;

private slots:
    void on_RippeControl_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::RippeControlB> ui;
};
