#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class ContainReset;
}

// Asks whether the mouse is to be reset to its factory settings. Return confirms.
class ContainReset : public ConfirmDialog {
    Q_OBJECT
public:
    explicit ContainReset(QWidget* parent = nullptr);
    ~ContainReset() override;

    // Replaces the question with a text of the opener's own.
    void SetLabelText(const QString& text);

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::ContainReset> ui;
};
