// The key rows: a click opens the function chooser on the row.

#include "pages/buttons/Buttoninterface.h"

void Buttoninterface::on_FireKey_clicked()
{
    OpenChooserOnRow(1);
}
void Buttoninterface::on_RightKey_clicked()
{
    OpenChooserOnRow(2);
}
void Buttoninterface::on_BackKey_clicked()
{
    OpenChooserOnRow(3);
}
void Buttoninterface::on_StartPause_clicked()
{
    OpenChooserOnRow(4);
}
void Buttoninterface::on_TopMusic_clicked()
{
    OpenChooserOnRow(5);
}
void Buttoninterface::on_BackMusic_clicked()
{
    OpenChooserOnRow(6);
}
void Buttoninterface::on_Button7_clicked()
{
    OpenChooserOnRow(7);
}
void Buttoninterface::on_Button8_clicked()
{
    OpenChooserOnRow(8);
}
void Buttoninterface::on_Button9_clicked()
{
    OpenChooserOnRow(9);
}
void Buttoninterface::on_Button10_clicked()
{
    OpenChooserOnRow(10);
}
void Buttoninterface::on_Button11_clicked()
{
    OpenChooserOnRow(11);
}
void Buttoninterface::on_Button12_clicked()
{
    OpenChooserOnRow(12);
}
void Buttoninterface::on_Button13_clicked()
{
    OpenChooserOnRow(13);
}
void Buttoninterface::on_Button14_clicked()
{
    OpenChooserOnRow(14);
}
void Buttoninterface::on_Button15_clicked()
{
    OpenChooserOnRow(15);
}
void Buttoninterface::on_Button16_clicked()
{
    OpenChooserOnRow(16);
}
