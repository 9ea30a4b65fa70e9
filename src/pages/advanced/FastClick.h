#pragma once

#include <QFrame>

class QButtonGroup;

namespace Ui {
class FastClick;
}

// When each main key fires: on press (bit set) or at the bottom (bit clear), bits 0 and
// 1 of FastClickTriggers. A user's click changes the bit in the live image and hands the
// image to the mouse when it is online; showing a state never writes.
class FastClick : public QFrame {
    Q_OBJECT
public:
    explicit FastClick(QWidget* parent);
    ~FastClick() override;

    // Non-zero: press-trigger box; zero: bottom-trigger box.
    void SetLeftMode(int mode);
    void SetRightMode(int mode);
    // Caption 0 title, 1 left column, 2 right column, 3 press-trigger, 4 bottom-trigger.
    void SetLabelText(int index, const QString& text);

private slots:
    void on_ReUntilClick_clicked(bool checked);
    void on_ReUntilClick_2_clicked(bool checked);
    void on_ReUntilClick_3_clicked(bool checked);
    void on_ReUntilClick_4_clicked(bool checked);

private:
    void ShowMode(QButtonGroup* group, int mode);
    void SetTrigger(bool checked, quint8 bit, bool press);

    Ui::FastClick* ui;
    QString PicturePath;
    QButtonGroup* LeftGroup;
    QButtonGroup* RightGroup;
};
