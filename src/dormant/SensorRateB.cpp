/*
 * Drives a row of rate boxes from two sides: the page checks and hides boxes through public calls,
 * and the user's clicks arrive in one slot per box. setupUi connects those slots by name, and they
 * pass their box's index to RateClicked, which writes the rate and announces it. The index is the
 * shared key: a position in Rates and in dormant::kRateBoxes must mean the same rate.
 */
#include "dormant/SensorRateB.h"
#include "ui_SensorRateB.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>

namespace {
constexpr int kFirstHighRate = 4; // index of the 2000 Hz box
}

SensorRateB::SensorRateB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorRateB>())
{
    ui->setupUi(this);
    Rates = {ui->Button125HZ,  ui->Button250HZ,  ui->Button500HZ, ui->Button1000HZ,
             ui->Button2000HZ, ui->Button4000HZ, ui->Button8000HZ};
    const QString colour = StyleSheets::OptionColour("LabelColor");
    ui->label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    const QString look = dormant::LevelCheckBox(StyleSheets::PictureDir(QStringLiteral("Sensor")), colour);
    // A QButtonGroup is exclusive by default, so checking one box unchecks the others and a click
    // cannot clear the checked one.
    auto* group = new QButtonGroup(this);
    for (QCheckBox* box : Rates) {
        box->setStyleSheet(look);
        group->addButton(box);
    }
}

SensorRateB::~SensorRateB() = default;

void SensorRateB::CheckRateButton(int index)
{
    // setChecked emits toggled but not clicked, so none of the click slots run.
    if (index >= 0 && index < int(Rates.size()))
        Rates[size_t(index)]->setChecked(true);
}

void SensorRateB::ShowHighRates(int level)
{
    const std::optional<std::array<bool, 3>> shown = dormant::HighRatesShown(level);
    if (!shown)
        return;
    // Entry i belongs to box 4 + i, so entry 2 shows or hides Rates[6], the 8000 Hz box.
    for (size_t i = 0; i < shown->size(); ++i)
        Rates[kFirstHighRate + i]->setVisible((*shown)[i]);
}

void SensorRateB::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorRateB::RateClicked(int index, bool checked)
{
    if (!checked || !g_userEditEnabled)
        return;
    const dormant::RateBox& rate = dormant::kRateBoxes[size_t(index)];
    if (SetReportRate(quint8(rate.Code)))
        PostMsg::Instance()->EmitSigHideModel(rate.HighRate);
}

void SensorRateB::on_Button125HZ_clicked(bool checked)
{
    RateClicked(0, checked);
}

void SensorRateB::on_Button250HZ_clicked(bool checked)
{
    RateClicked(1, checked);
}

void SensorRateB::on_Button500HZ_clicked(bool checked)
{
    RateClicked(2, checked);
}

void SensorRateB::on_Button1000HZ_clicked(bool checked)
{
    RateClicked(3, checked);
}

void SensorRateB::on_Button2000HZ_clicked(bool checked)
{
    RateClicked(4, checked);
}

void SensorRateB::on_Button4000HZ_clicked(bool checked)
{
    RateClicked(5, checked);
}

void SensorRateB::on_Button8000HZ_clicked(bool checked)
{
    RateClicked(6, checked);
}
