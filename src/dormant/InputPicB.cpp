/*
 * Passes itself to SetUpScreenPictureForm and keeps the returned button group; the close slot
 * announces the click through PostMsg before closing.
 */
#include "dormant/InputPicB.h"

#include "ui_InputPicB.h"

#include "device/PostMsg.h"
#include "dormant/ScreenPictureForm.h"

InputPicB::InputPicB(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::InputPicB)
{
    ui->setupUi(this);
    SlotGroup = SetUpScreenPictureForm(this);
}

InputPicB::~InputPicB() = default;

void InputPicB::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitSigButtonCheck();
    close();
}
