/*
 * Closes the notice on OK; setupUi connects the slot by name.
 */
#include "widgets/NoticeDialog.h"

void NoticeDialog::on_NewHong_clicked()
{
    close();
}
