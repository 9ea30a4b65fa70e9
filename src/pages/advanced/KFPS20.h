#pragma once

#include <QFrame>

namespace Ui {
class KFPS20;
}

// The 20K scanning switch: a user's click writes Fps20K; a refused write turns the
// switch back. Showing a state never writes.
class KFPS20 : public QFrame {
    Q_OBJECT
public:
    explicit KFPS20(QWidget* parent);
    ~KFPS20() override;

    void SetChecked(bool checked);
    void MoveTips(int x, int y);

public slots:
    void SlotAllLanguage(int index);

private slots:
    void on_KFPS_clicked(bool checked);

private:
    Ui::KFPS20* ui;
    QString PicturePath;
};
