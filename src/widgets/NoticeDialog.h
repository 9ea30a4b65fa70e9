#pragma once

#include "widgets/SmallDialog.h"

// A notice with an OK button ("NewHong"): OK and close both only close it;
// nobody reads how it ended.
class NoticeDialog : public SmallDialog {
    Q_OBJECT
protected:
    using SmallDialog::SmallDialog;

private slots:
    void on_NewHong_clicked();
};
