#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class KeyNumberLimit;
}

// Notice: the macro has reached its event limit.
class KeyNumberLimit : public NoticeDialog {
    Q_OBJECT
public:
    explicit KeyNumberLimit(QWidget* parent = nullptr);
    ~KeyNumberLimit() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::KeyNumberLimit> ui;
};
