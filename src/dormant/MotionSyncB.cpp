/*
 * Binds its toggle and label to SetMotionSync through the OptionToggleB base, and forwards clicks
 * to ToggleClicked there.
 */
#include "dormant/MotionSyncB.h"
#include "ui_MotionSyncB.h"

#include "device/FlashDataSetters.h"

MotionSyncB::MotionSyncB(QWidget* parent)
    : OptionToggleB(parent)
    , ui(std::make_unique<Ui::MotionSyncB>())
{
    ui->setupUi(this);
    // Both widgets come from the form, so setupUi has to run first.
    SetUpToggle(ui->MotionSync_2, ui->label, &SetMotionSync);
}

MotionSyncB::~MotionSyncB() = default;

void MotionSyncB::on_MotionSync_2_clicked(bool checked)
{
    ToggleClicked(checked);
}
