#pragma once

#include "platform/KeyboardHook.h"
#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class addKey;
}

// Asks for one key pressed on the keyboard and names it as the recorder does.
// The dialog holds the key-capture copy of the keyboard hook from construction
// until it closes; KeyName is the name of the last key event it saw.
class addKey : public SmallDialog {
    Q_OBJECT
public:
    explicit addKey(QWidget* parent = nullptr);
    ~addKey() override;

    bool Accepted = false;
    QString KeyName;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void Refuse() override;

private slots:
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::addKey> ui;
    std::unique_ptr<platform::AddKeyHook> Hook;
};
