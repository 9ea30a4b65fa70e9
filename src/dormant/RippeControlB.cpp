/*
 * Binds the form's toggle and caption to SetRippleControl through the base class and passes the
 * toggle's clicks on to ToggleClicked.
 */
#include "dormant/RippeControlB.h"
#include "ui_RippeControlB.h"

#include "device/FlashDataSetters.h"

RippeControlB::RippeControlB(QWidget* parent)
    : OptionToggleB(parent)
    , ui(std::make_unique<Ui::RippeControlB>())
{
    ui->setupUi(this);
    SetUpToggle(ui->RippeControl_2, ui->label, &SetRippleControl);
}

// Defined here, where the form type that unique_ptr deletes is complete.
RippeControlB::~RippeControlB() = default;

void RippeControlB::on_RippeControl_2_clicked(bool checked)
{
    ToggleClicked(checked);
}
