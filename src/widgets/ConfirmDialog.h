#pragma once

#include "widgets/SmallDialog.h"

// A small dialog that answers a question: `Accepted` is false until the
// confirming button is pressed. Every other way of closing (refusing button,
// close button, Escape) leaves it false; the opener reads it after exec().
class ConfirmDialog : public SmallDialog {
    Q_OBJECT
public:
    bool Accepted = false;

protected:
    using SmallDialog::SmallDialog;

    void Confirm();
    void Refuse() override;
};
