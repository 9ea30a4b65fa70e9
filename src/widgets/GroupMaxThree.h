#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class GroupMaxThree;
}

// Notice: a key combination holds at most three keys.
class GroupMaxThree : public NoticeDialog {
    Q_OBJECT
public:
    explicit GroupMaxThree(QWidget* parent = nullptr);
    ~GroupMaxThree() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::GroupMaxThree> ui;
};
