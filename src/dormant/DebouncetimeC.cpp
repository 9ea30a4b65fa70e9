/*
 * Steps the debounce time by buttons: a click passes the number in the box to a rule of
 * DormantRules, and Step shows and writes the result. The box holds the only copy of the value
 * here, so the next click starts from what is displayed.
 */
#include "dormant/DebouncetimeC.h"
#include "ui_DebouncetimeC.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "widgets/StyleSheets.h"

DebouncetimeC::DebouncetimeC(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebouncetimeC>())
{
    ui->setupUi(this);
    dormant::StyleTimePanel(nullptr, ui->spinBoxA);
    const QString dir = StyleSheets::PictureDir(QStringLiteral("Sensor"));
    ui->AddLevelA->setStyleSheet(StyleSheets::CentredPicture(QStringLiteral("#AddLevelA"), dir + "Add.png"));
    ui->ReduceLevelA->setStyleSheet(StyleSheets::CentredPicture(QStringLiteral("#ReduceLevelA"), dir + "Reduce.png"));
}

DebouncetimeC::~DebouncetimeC() = default;

void DebouncetimeC::SetDebounce(int value)
{
    ui->spinBoxA->setValue(value);
}

void DebouncetimeC::SetUnitText(int, const QString& text)
{
    ui->spinBoxA->setSuffix(text);
}

// An empty step, as add gives at 20 and reduce at 1, leaves the box alone and writes nothing.
void DebouncetimeC::Step(std::optional<int> next)
{
    if (!next)
        return;
    ui->spinBoxA->setValue(*next);
    // The box is read back so that the number written is the one left after the box has limited it
    // to its own range.
    if (g_userEditEnabled)
        SetKeyDebounce(quint8(ui->spinBoxA->value()));
}

void DebouncetimeC::on_AddLevelA_clicked()
{
    Step(dormant::DebounceAfterAdd(ui->spinBoxA->value()));
}

void DebouncetimeC::on_ReduceLevelA_clicked()
{
    Step(dormant::DebounceAfterReduce(ui->spinBoxA->value()));
}
