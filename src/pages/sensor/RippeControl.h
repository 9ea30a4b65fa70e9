/*
 * Declares a SensorToggle whose form type stays incomplete here, so including this header does not
 * pull in the generated form.
 */
#pragma once

#include "pages/sensor/SensorToggle.h"

#include <memory>

namespace Ui {
class RippeControl;
}

// The ripple-control switch of the sensor page.
class RippeControl : public SensorToggle {
    Q_OBJECT
public:
    explicit RippeControl(QWidget* parent = nullptr);
    ~RippeControl() override;

private slots:
    void on_RippeControl_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::RippeControl> ui;
};
