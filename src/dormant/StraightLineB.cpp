/*
 * Hands its toggle control, its label and the setter SetStraightLine to OptionToggleB, and
 * forwards each click to the base's ToggleClicked.
 */
#include "dormant/StraightLineB.h"
#include "ui_StraightLineB.h"

#include "device/FlashDataSetters.h"

StraightLineB::StraightLineB(QWidget* parent)
    : OptionToggleB(parent)
    , ui(std::make_unique<Ui::StraightLineB>())
{
    ui->setupUi(this);
    SetUpToggle(ui->StraightLine_2, ui->label, &SetStraightLine);
}

StraightLineB::~StraightLineB() = default;

void StraightLineB::on_StraightLine_2_clicked(bool checked)
{
    ToggleClicked(checked);
}
