#pragma once

#include "pages/buttons/CombinationCapture.h"
#include "pages/buttons/KeyCombination.h"
#include "platform/KeyboardHook.h"
#include "widgets/ConfirmDialog.h"

#include <QElapsedTimer>

#include <memory>

namespace Ui {
class GroupKey;
}

// Asks for a key combination of at most three parts: the checked modifiers (Shift, Ctrl,
// Alt, Win) and the captured keys. OK with more than three parts shows the GroupMaxThree
// notice, empties the captured keys and stays open; Cancel and the close button refuse.
class GroupKey : public ConfirmDialog {
    Q_OBJECT
public:
    explicit GroupKey(QWidget* parent = nullptr);
    ~GroupKey() override;

    // A key-down the keyboard capture reports: its virtual-key code and its name ("" for
    // a key without one). Key-ups are not reported.
    void KeyDown(int keyCode, const QString& name);

    QString KeyText; // after OK: the modifiers, then the captured keys, joined by "+"

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // However the dialog ends, its keyboard capture ends with it.
    void done(int result) override;

private slots:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void on_lineEdit_textEdited(const QString& text);
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::GroupKey> ui;
    std::unique_ptr<platform::GroupKeyHook> Hook;
    CombinationCapture Capture;
    QElapsedTimer Clock;
};
