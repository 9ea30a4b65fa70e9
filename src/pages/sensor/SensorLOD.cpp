/*
 * Shows the lift-off choices as a combo of two, three or five items and writes the user's pick to
 * the device data. The number of items is the sole record of which list is loaded, and codes and
 * indexes are converted by it, so the list must suit the model before a code is selected. LastLod
 * keeps the last code selected or stored, and the combo returns to it when a write is refused.
 */
#include "pages/sensor/SensorLOD.h"
#include "ui_SensorLOD.h"

#include "device/ConfigIni.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/SensorRules.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"
#include "widgets/TipsIcon.h"

#include <QSignalBlocker>

namespace {
constexpr QPoint TipsIconPlace{50, 1};
}

SensorLOD::SensorLOD(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorLOD>())
    , PicturePath(PagePictures::Dir(QStringLiteral("Sensor")))
{
    ui->setupUi(this);
    ui->label->setStyleSheet(StyleSheets::TextColour(
        QStringLiteral("QLabel"),
        ConfigIni::Instance()->ColorText(QStringLiteral("Option"), QStringLiteral("LabelColor"))));
    ui->label_2->setStyleSheet(
        StyleSheets::Background(QStringLiteral("QLabel"), PicturePath + QStringLiteral("Tips.png")));
    ui->LOD->setStyleSheet(StyleSheets::ComboStyleSheet(PicturePath, true));
    ui->LOD->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
}

SensorLOD::~SensorLOD() = default;

void SensorLOD::ReplaceItems(const QStringList& items)
{
    // Removes from the end so the remaining indexes stay valid. Removal can change the current
    // item and set off the handler, which returns early while a page fill holds the refreshing
    // flag.
    for (int i = ui->LOD->count() - 1; i >= 0; --i)
        ui->LOD->removeItem(i);
    ui->LOD->addItems(items);
}

void SensorLOD::SetTwoLevelItems()
{
    const int count = ui->LOD->count();
    // LodList values equal item counts. The three-item list is the two-item list with one more in
    // front, so dropping item 0 is enough. A list that already has two items is left alone.
    if (count == int(sensor::LodList::Three))
        ui->LOD->removeItem(0);
    else if (count == int(sensor::LodList::Five))
        ReplaceItems(sensor::LodItems(sensor::LodList::Two));
}

void SensorLOD::SetThreeLevelItems()
{
    const int count = ui->LOD->count();
    if (count == int(sensor::LodList::Two))
        ui->LOD->insertItem(0, sensor::LodItems(sensor::LodList::Three).first());
    else if (count == int(sensor::LodList::Five))
        ReplaceItems(sensor::LodItems(sensor::LodList::Three));
}

void SensorLOD::SetFiveLevelItems()
{
    const int count = ui->LOD->count();
    if (count == int(sensor::LodList::Two) || count == int(sensor::LodList::Three))
        ReplaceItems(sensor::LodItems(sensor::LodList::Five));
}

// Leaves LastLod alone and blocks the combo, so it can also restore an item from inside the change
// handler without starting it again.
bool SensorLOD::ShowValue(int value)
{
    const int index = sensor::LodIndexOfValue(ui->LOD->count(), value);
    if (index < 0 || index >= ui->LOD->count())
        return false;
    const QSignalBlocker blocker(ui->LOD);
    ui->LOD->setCurrentIndex(index);
    return true;
}

void SensorLOD::SelectLodCode(int value)
{
    // Recorded even when the list has no item for the code, so LastLod can differ from what the
    // combo shows.
    LastLod = value;
    // A code the list has no item for: the combo keeps its item and nothing is reported.
    if (ShowValue(value))
        PostMsg::Instance()->EmitSigAddLOD(ui->LOD->currentText());
}

void SensorLOD::SetLodEnabled(bool enabled)
{
    ui->LOD->setEnabled(enabled);
}

void SensorLOD::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorLOD::SetTipsText(const QString& text)
{
    ui->label_2->setToolTip(text);
}

void SensorLOD::PlaceTipsIcon()
{
    ui->label_2->move(TipsIconPlace);
    PlaceTipsIconClearOf(ui->label_2, ui->label, TipsIconPlace.x());
}

void SensorLOD::on_LOD_currentIndexChanged(int index)
{
    if (!g_userEditEnabled || g_sensorPageRefreshing)
        return;
    const std::optional<int> code = sensor::LodCodeOfIndex(ui->LOD->count(), index);
    if (!code)
        return;
    if (SetLiftOffDistance(quint8(*code))) {
        // SetLiftOffDistance takes the value one higher than LastLod: writing 3 leaves 2 here, the
        // form SelectLodCode receives.
        LastLod = *code - 1;
        PostMsg::Instance()->EmitSigAddLOD(ui->LOD->itemText(index));
        return;
    }
    // The write was refused, so the combo goes back to the last code and no signal is sent.
    ShowValue(LastLod);
}
