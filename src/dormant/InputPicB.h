/*
 * Declares a dialog that owns its generated form, keeps a pointer to a button group and has one
 * slot, which setupUi connects by its name.
 */
#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
namespace Ui {
class InputPicB;
}

// The screen-picture dialog with landscape slots.
class InputPicB : public QDialog {
    Q_OBJECT
public:
    explicit InputPicB(QWidget* parent = nullptr);
    ~InputPicB() override;

private slots:
    void on_CloseButton_clicked();

private:
    std::unique_ptr<Ui::InputPicB> ui;
    QButtonGroup* SlotGroup = nullptr;
};
