/*
 * Gives SensorToggle the ripple-control setter and, once setupUi has created them, the form's
 * three widgets; the click slot passes the new state on.
 */
#include "pages/sensor/RippeControl.h"
#include "ui_RippeControl.h"

#include "device/FlashDataSetters.h"

RippeControl::RippeControl(QWidget* parent)
    : SensorToggle(parent, &SetRippleControl, {120, 175, 100, 175})
    , ui(std::make_unique<Ui::RippeControl>())
{
    ui->setupUi(this);
    Attach(ui->RippeControl_2, ui->label, ui->label_2);
}

RippeControl::~RippeControl() = default;

void RippeControl::on_RippeControl_2_clicked(bool checked)
{
    Clicked(checked);
}
