#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class RePair;
}

// Asks whether mouse and receiver are to be paired again.
class RePair : public ConfirmDialog {
    Q_OBJECT
public:
    explicit RePair(QWidget* parent = nullptr);
    ~RePair() override;

private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::RePair> ui;
};
