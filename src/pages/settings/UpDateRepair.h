#pragma once

#include <QDialog>

// The firmware repair and update dialog, in its first form: a modal dialog that
// records the repair it was asked to start; the flashing comes with the full
// settings page.
class UpDateRepair : public QDialog {
    Q_OBJECT
public:
    explicit UpDateRepair(QWidget* parent = nullptr);

    void BeginRepair(int mode);
    bool RepairPending() const { return repairPending_; }
    int RepairMode() const { return repairMode_; }

public slots:
    void ResetView();

private:
    bool repairPending_ = false;
    int repairMode_ = 0;
};
