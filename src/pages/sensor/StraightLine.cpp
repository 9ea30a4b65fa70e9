/*
 * Binds the generic toggle panel to SetStraightLine and to its own form and tips-icon places.
 */
#include "pages/sensor/StraightLine.h"
#include "ui_StraightLine.h"

#include "device/FlashDataSetters.h"

StraightLine::StraightLine(QWidget* parent)
    : SensorToggle(parent, &SetStraightLine, {120, 170, 100, 175})
    , ui(std::make_unique<Ui::StraightLine>())
{
    ui->setupUi(this);
    // Must follow setupUi, which creates these widgets and names them.
    Attach(ui->StraightLine_2, ui->label, ui->label_2);
}

StraightLine::~StraightLine() = default;

void StraightLine::on_StraightLine_2_clicked(bool checked)
{
    Clicked(checked);
}
