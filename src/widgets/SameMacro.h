#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class SameMacro;
}

// Notice: a macro of that name exists already.
class SameMacro : public NoticeDialog {
    Q_OBJECT
public:
    explicit SameMacro(QWidget* parent = nullptr);
    ~SameMacro() override;

    void SetLabelText(const QString& text);

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::SameMacro> ui;
};
