#pragma once

#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class AddDelayTime;
}

// Asks for a delay of 10 to 65535 ms for the macro event list. DelayValue holds
// the entry and Accepted is true only when OK closed the dialog.
class AddDelayTime : public SmallDialog {
    Q_OBJECT
public:
    explicit AddDelayTime(QWidget* parent = nullptr);
    ~AddDelayTime() override;

    bool Accepted = false;
    int DelayValue = 0;

protected:
    void Refuse() override;

private slots:
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::AddDelayTime> ui;
};
