/*
 * Offers the lift-off distance as exclusive check boxes, laid out for two or three levels. A click
 * passes its selection index to LevelClicked, which looks up the code and writes it if edits are
 * allowed. SelectLodIndex uses the same indexes to show a stored level.
 */
#include "dormant/SensorLODB.h"
#include "ui_SensorLODB.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>

namespace {
constexpr int kZeroLevel = 2; // selection index of the 0 mm box
}

SensorLODB::SensorLODB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorLODB>())
{
    ui->setupUi(this);
    // The 0 mm box comes last, so the indexes of the other two are the same in both layouts.
    Levels = {ui->MM1, ui->MM2, ui->MM0};
    const QString dir = StyleSheets::PictureDir(QStringLiteral("Sensor"));
    const QString colour = StyleSheets::OptionColour("LabelColor");
    ui->label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), colour));
    const QString levelLook = dormant::LevelCheckBox(dir, colour);
    ui->MM1->setStyleSheet(levelLook);
    ui->MM2->setStyleSheet(levelLook);
    auto* group = new QButtonGroup(this);
    for (QCheckBox* box : Levels)
        group->addButton(box);
    ui->MM0->hide();
}

SensorLODB::~SensorLODB() = default;

void SensorLODB::ShowThreeLevels()
{
    ui->MM0->show();
    // Three columns, 85 pixels apart. The two-level layout moves the 1 mm and 2 mm boxes back to
    // the first two, at 80 and 165.
    ui->MM0->move(80, 0);
    ui->MM1->move(165, 0);
    ui->MM2->move(250, 0);
}

void SensorLODB::ShowTwoLevels()
{
    ui->MM0->hide();
    ui->MM1->move(80, ui->MM1->y());
    ui->MM2->move(165, ui->MM2->y());
}

void SensorLODB::SetLevelsEnabled(bool enabled)
{
    ui->MM1->setEnabled(enabled);
    ui->MM2->setEnabled(enabled);
}

void SensorLODB::SelectLodIndex(int index)
{
    // isVisible is also false while a parent is hidden, so index 2 has no effect until the panel
    // itself is showing.
    if (index == kZeroLevel && !ui->MM0->isVisible())
        return;
    if (index >= 0 && index < int(Levels.size()))
        Levels[size_t(index)]->setChecked(true);
}

void SensorLODB::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorLODB::SetTitleToolTip(const QString& text)
{
    ui->label->setToolTip(text);
}

void SensorLODB::LevelClicked(int index)
{
    if (UserMayEdit(g_sensorPageRefreshing))
        SetLiftOffDistance(quint8(dormant::kLiftOffCodes[size_t(index)]));
}

void SensorLODB::on_MM0_clicked(bool)
{
    LevelClicked(kZeroLevel);
}

void SensorLODB::on_MM1_clicked(bool)
{
    LevelClicked(0);
}

void SensorLODB::on_MM2_clicked(bool)
{
    LevelClicked(1);
}
