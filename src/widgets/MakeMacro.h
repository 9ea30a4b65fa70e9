#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class MakeMacro;
}

// Notice: a macro must be created first.
class MakeMacro : public NoticeDialog {
    Q_OBJECT
public:
    explicit MakeMacro(QWidget* parent = nullptr);
    ~MakeMacro() override;

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::MakeMacro> ui;
};
