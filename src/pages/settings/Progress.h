#pragma once

#include "widgets/SmallDialog.h"

#include <memory>

namespace Ui {
class Progress;
}

// A small firmware progress dialog: the percentage, a bar and an OK button for the
// result. The program does not open it; the update shows its progress in the
// firmware dialog.
class Progress : public SmallDialog {
    Q_OBJECT
public:
    explicit Progress(QWidget* parent = nullptr);
    ~Progress() override;

public slots:
    void SlotCloseProgress();
    void SlotProgress(int schedue, int Discrib);

private slots:
    void SlotAllLanguage(int index) override;
    void on_CloseButton_clicked();
    void on_NewHong_clicked();

private:
    void ShowPercent(int percent);
    void CloseAndRewind();

    std::unique_ptr<Ui::Progress> ui;
    QString upgradingText_;
    QString failText_;
    QString successText_;
};
