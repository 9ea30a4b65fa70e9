/*
 * Keeps a slider and a number box on one debounce time. SetDebounce only displays a value, while a
 * change made on the slider ends in on_Debunce_valueChanged, which also writes it if
 * g_userEditEnabled is set.
 */
#include "dormant/DebouncetimeB.h"
#include "ui_DebouncetimeB.h"

#include "dormant/DormantSheets.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"

#include <QSignalBlocker>

DebouncetimeB::DebouncetimeB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebouncetimeB>())
{
    ui->setupUi(this);
    dormant::StyleTimePanel(ui->Debunce, ui->spinBoxA);
}

DebouncetimeB::~DebouncetimeB() = default;

void DebouncetimeB::SetDebounce(int value)
{
    {
        // Keeps on_Debunce_valueChanged from running, which could write the shown value back; the
        // box therefore has to be set separately below.
        const QSignalBlocker blocker(ui->Debunce);
        ui->Debunce->setValue(value);
    }
    ui->spinBoxA->setValue(value);
}

void DebouncetimeB::SetUnitText(int, const QString& text)
{
    ui->spinBoxA->setSuffix(text);
}

// Lets the number follow the handle during a drag without writing it.
void DebouncetimeB::on_Debunce_sliderMoved(int position)
{
    ui->spinBoxA->setValue(position);
}

void DebouncetimeB::on_Debunce_valueChanged(int value)
{
    ui->spinBoxA->setValue(value);
    if (g_userEditEnabled)
        SetKeyDebounce(quint8(value));
}
