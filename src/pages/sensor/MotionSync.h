/*
 * Declares a SensorToggle that owns its generated form; the form type is only forward-declared, so
 * the destructor is defined elsewhere.
 */
#pragma once

#include "pages/sensor/SensorToggle.h"

#include <memory>

namespace Ui {
class MotionSync;
}

// The motion-sync switch of the sensor page.
class MotionSync : public SensorToggle {
    Q_OBJECT
public:
    explicit MotionSync(QWidget* parent = nullptr);
    ~MotionSync() override;

private slots:
    void on_MotionSync_2_clicked(bool checked);

private:
    std::unique_ptr<Ui::MotionSync> ui;
};
