#pragma once

#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class LeftButtonOnly;
}

// Notice: one key must keep the left-button function. No OK button.
class LeftButtonOnly : public SmallDialog {
    Q_OBJECT
public:
    explicit LeftButtonOnly(QWidget* parent = nullptr);
    ~LeftButtonOnly() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::LeftButtonOnly> ui;
};
