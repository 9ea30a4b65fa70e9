/*
 * Binds the motion-sync form to SensorToggle; setupUi must run before Attach, which takes widgets
 * that the form creates.
 */
#include "pages/sensor/MotionSync.h"
#include "ui_MotionSync.h"

#include "device/FlashDataSetters.h"

MotionSync::MotionSync(QWidget* parent)
    : SensorToggle(parent, &SetMotionSync, {150, 160, 100, 175})
    , ui(std::make_unique<Ui::MotionSync>())
{
    ui->setupUi(this);
    Attach(ui->MotionSync_2, ui->label, ui->label_2);
}

MotionSync::~MotionSync() = default;

void MotionSync::on_MotionSync_2_clicked(bool checked)
{
    Clicked(checked);
}
