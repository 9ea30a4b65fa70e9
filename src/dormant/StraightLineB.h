#pragma once

#include "dormant/OptionToggleB.h"

#include <memory>

namespace Ui {
class StraightLineB;
}

// The straight-line correction (angle snapping) toggle in the alternative layout.
class StraightLineB : public OptionToggleB {
    Q_OBJECT
public:
    explicit StraightLineB(QWidget* parent = nullptr);
    ~StraightLineB() override;

private slots:
    void on_StraightLine_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::StraightLineB> ui;
};
