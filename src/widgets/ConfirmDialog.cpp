/*
 * Sets the answer before closing, so it is ready once exec() returns.
 */
#include "widgets/ConfirmDialog.h"

void ConfirmDialog::Confirm()
{
    Accepted = true;
    close();
}

void ConfirmDialog::Refuse()
{
    Accepted = false;
    close();
}
