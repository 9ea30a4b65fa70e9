#pragma once

#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class QuestionDialog;
}

// Asks for a macro name. The typed name is kept to 30 bytes, trailing blanks
// and typed punctuation are refused; MacroName is "" unless OK was pressed.
class QuestionDialog : public SmallDialog {
    Q_OBJECT
public:
    explicit QuestionDialog(QWidget* parent = nullptr);
    ~QuestionDialog() override;

    // 0: "select a macro first", 1: "enter a new name" for the macro `renamed`.
    void SetPrompt(int kind, const QString& renamed = QString());

    QString MacroName;

public slots:
    void WindowClosedLan();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void Refuse() override;

private slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index) override;
    void on_lineEdit_textEdited(const QString& arg1);

private:
    std::unique_ptr<Ui::QuestionDialog> ui;
    QString SelectMacroFirstText;
    QString InputMacroNameText;
};
