#pragma once

#include "pages/sensor/SensorToggle.h"

#include <memory>

namespace Ui {
class StraightLine;
}

// The straight-line (angle snapping) switch of the sensor page.
class StraightLine : public SensorToggle {
    Q_OBJECT
public:
    explicit StraightLine(QWidget* parent = nullptr);
    ~StraightLine() override;

private slots:
    void on_StraightLine_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::StraightLine> ui;
};
