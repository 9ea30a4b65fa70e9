// The function buttons of the chooser. Each gives the checked key row its function; the
// bodies come with the assignment writers.

#include "pages/buttons/Buttoninterface.h"

void Buttoninterface::on_LeftKey_3_clicked(bool)
{
}
void Buttoninterface::on_RightKey_3_clicked(bool)
{
}
void Buttoninterface::on_MidKey_clicked(bool)
{
}
void Buttoninterface::on_BackKey_2_clicked(bool)
{
}
void Buttoninterface::on_ForWardKey_clicked(bool)
{
}
void Buttoninterface::on_DPI_2_clicked(bool)
{
}
void Buttoninterface::on_DPI_3_clicked(bool)
{
}
void Buttoninterface::on_DPI_5_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_8_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_9_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_10_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_2_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_2_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_14_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_14_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_4_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_5_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_6_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_7_clicked(bool)
{
}
void Buttoninterface::on_Player_clicked(bool)
{
}
void Buttoninterface::on_StartPause_2_clicked(bool)
{
}
void Buttoninterface::on_BackMusic_2_clicked(bool)
{
}
void Buttoninterface::on_TopMusic_2_clicked(bool)
{
}
void Buttoninterface::on_Mute_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_4_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_5_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_6_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_3_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_8_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_9_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_7_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_10_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_12_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_13_clicked(bool)
{
}
void Buttoninterface::on_VolumeDown_11_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_11_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_12_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_13_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_16_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_15_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_19_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_20_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_22_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_18_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_24_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_23_clicked(bool)
{
}
void Buttoninterface::on_VolumeUp_21_clicked(bool)
{
}
void Buttoninterface::on_DPI_8_clicked()
{
}
void Buttoninterface::on_DPI_6_clicked(bool)
{
}
void Buttoninterface::on_DPI_6_clicked()
{
}
void Buttoninterface::on_DPI_10_clicked()
{
}
