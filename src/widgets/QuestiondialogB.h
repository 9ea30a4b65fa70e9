#pragma once

#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class QuestiondialogB;
}

// Notice: two identical devices are plugged in. No OK button.
class QuestiondialogB : public SmallDialog {
    Q_OBJECT
public:
    explicit QuestiondialogB(QWidget* parent = nullptr);
    ~QuestiondialogB() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::QuestiondialogB> ui;
};
