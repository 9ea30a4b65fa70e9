#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class FireKey;
}

// Asks for the fire key's interval (10 to 255) and count (0 to 3). OK accepts the two
// boxes' values; Cancel, the close button and Escape refuse.
class FireKey : public ConfirmDialog {
    Q_OBJECT
public:
    explicit FireKey(QWidget* parent = nullptr);
    ~FireKey() override;

    // Presets; a value outside a box's range shows as the nearer bound.
    void SetInterval(int interval);
    void SetCount(int count);

    int IntervalValue = 10; // the boxes' values when OK was clicked
    int CountValue = 3;

private slots:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::FireKey> ui;
};
