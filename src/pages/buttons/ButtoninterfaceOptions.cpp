// The profile slot, the profile file and the debounce options; their bodies come with the
// profile and debounce controls.

#include "pages/buttons/Buttoninterface.h"

void Buttoninterface::on_ProjectChoose_activated(int)
{
}
void Buttoninterface::on_ProjectChoose_currentIndexChanged(int)
{
}
void Buttoninterface::on_OutputData_clicked()
{
}
void Buttoninterface::on_ImportData_clicked()
{
}
void Buttoninterface::on_Reset_clicked()
{
}
void Buttoninterface::on_KeyDebunce_clicked(bool)
{
}
void Buttoninterface::on_DebunceRelease_currentIndexChanged(int)
{
}
void Buttoninterface::on_WheelDebunce_2_clicked(bool)
{
}
void Buttoninterface::on_WheelDebunce_currentIndexChanged(int)
{
}
