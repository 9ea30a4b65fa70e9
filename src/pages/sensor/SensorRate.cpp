/*
 * Shows the report rates as one exclusive button group and writes the rate the user picks. A
 * button's place in the group is also its row in sensor::kRates, so the constructor's button
 * order, the table and the numbers passed by the click slots must agree. CheckRateButton shows and
 * reports a rate without writing it, while a click runs through RateClicked, which writes first
 * and goes back to LastRateIndex when the write is refused.
 */
#include "pages/sensor/SensorRate.h"
#include "ui_SensorRate.h"

#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/SensorRules.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>

SensorRate::SensorRate(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorRate>())
    , PicturePath(PagePictures::Dir(QStringLiteral("Sensor")))
{
    ui->setupUi(this);
    RateGroup = new QButtonGroup(this);
    RateGroup->setExclusive(true);
    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString buttonSheet = StyleSheets::CentredPicture(
                                    QStringLiteral("QToolButton"), PicturePath + QStringLiteral("ReportRate.png"),
                                    StyleSheets::ColourRule(config->ColorText(option, QStringLiteral("ButtonColor")))
                                        + QStringLiteral("padding-left:0px;"))
                                + QStringLiteral("QToolButton:checked{padding-left:0px;background-image: url(")
                                + PicturePath + QStringLiteral("ReportRateClick.png); }");
    // Added from slowest to fastest: buttons() returns them in this order and CheckRateButton
    // picks by position, so index 4 has to be the 2000 Hz button.
    for (QToolButton* button : {ui->Button125HZ, ui->Button250HZ, ui->Button500HZ, ui->Button1000HZ, ui->Button2000HZ,
                                ui->Button4000HZ, ui->Button8000HZ}) {
        RateGroup->addButton(button);
        button->setStyleSheet(buttonSheet);
    }
    ui->label->setStyleSheet(
        StyleSheets::TextColour(QStringLiteral("QLabel"), config->ColorText(option, QStringLiteral("LabelColor"))));
}

// Defined here because the unique_ptr needs the complete Ui::SensorRate, which the header only
// declares.
SensorRate::~SensorRate() = default;

void SensorRate::CheckRateButton(int index)
{
    LastRateIndex = index;
    if (index < 0 || index >= int(sensor::kRates.size()))
        return;
    // setChecked does not emit clicked, so showing a rate does not come back through RateClicked
    // as a write.
    RateGroup->buttons().at(index)->setChecked(true);
    PostMsg::Instance()->EmitSigAddReport(sensor::kRates[size_t(index)].Hz);
}

// Level 1, for example, shows 2000 and 4000 Hz and hides 8000 Hz; an unknown level leaves the
// three buttons as they are.
void SensorRate::ShowHighRates(int level)
{
    const std::optional<sensor::HighRates> rates = sensor::HighRatesOfLevel(level);
    if (!rates)
        return;
    ui->Button2000HZ->setVisible(rates->Show2000);
    ui->Button4000HZ->setVisible(rates->Show4000);
    ui->Button8000HZ->setVisible(rates->Show8000);
}

void SensorRate::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorRate::RateClicked(int index, bool checked)
{
    if (!checked || !g_userEditEnabled)
        return;
    const sensor::RateRow& row = sensor::kRates[size_t(index)];
    if (!SetReportRate(quint8(row.Code))) {
        // Qt has already checked the refused button by now, so the remembered one is checked
        // again, which also reports its rate again.
        CheckRateButton(LastRateIndex);
        return;
    }
    PostMsg::Instance()->EmitSigAddReport(row.Hz);
    LastRateIndex = index;
    PostMsg::Instance()->EmitSigHideModel(row.HighRate);
}

// setupUi connects these slots by name, so a button renamed in the form needs its slot renamed
// too.
void SensorRate::on_Button125HZ_clicked(bool checked)
{
    RateClicked(0, checked);
}

void SensorRate::on_Button250HZ_clicked(bool checked)
{
    RateClicked(1, checked);
}

void SensorRate::on_Button500HZ_clicked(bool checked)
{
    RateClicked(2, checked);
}

void SensorRate::on_Button1000HZ_clicked(bool checked)
{
    RateClicked(3, checked);
}

void SensorRate::on_Button2000HZ_clicked(bool checked)
{
    RateClicked(4, checked);
}

void SensorRate::on_Button4000HZ_clicked(bool checked)
{
    RateClicked(5, checked);
}

void SensorRate::on_Button8000HZ_clicked(bool checked)
{
    RateClicked(6, checked);
}
