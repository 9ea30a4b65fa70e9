#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class DeleteConfirm;
}

// Asks whether a macro, named in the question, is to be deleted. Only the close
// button and Escape refuse.
class DeleteConfirm : public ConfirmDialog {
    Q_OBJECT
public:
    explicit DeleteConfirm(QWidget* parent = nullptr);
    ~DeleteConfirm() override;

    // The macro the question names.
    void SetMacroName(const QString& name);

private slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::DeleteConfirm> ui;
    QString macroName_;
};
