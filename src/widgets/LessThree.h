#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class LessThree;
}

// Notice: a very short debounce time was chosen.
class LessThree : public NoticeDialog {
    Q_OBJECT
public:
    explicit LessThree(QWidget* parent = nullptr);
    ~LessThree() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::LessThree> ui;
};
