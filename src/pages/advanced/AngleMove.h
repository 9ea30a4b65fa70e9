#pragma once

#include <QFrame>

namespace Ui {
class AngleMove;
}

// Angle tuning, -30..30 degrees: the slider turns the mouse picture and writes the angle
// when it is released. A refused write puts slider, picture and text back on the last
// angle (g_lastAngle) and disables the slider until the page fills it again.
class AngleMove : public QFrame {
    Q_OBJECT
public:
    explicit AngleMove(QWidget* parent);
    ~AngleMove() override;

    void SetAngleSilently(int angle);
    void SetAngleText(const QString& text);
    void SetPictureAngle(int angle);
    void SetSliderEnabled(bool enabled);
    void MoveTips(int x, int y);

    // "-12°", "0°", "12°".
    static QString AngleText(int angle);

public slots:
    void SlotAllLanguage(int index);

private slots:
    void on_AngleSet_sliderMoved(int position);
    void on_AngleSet_valueChanged(int value);

private:
    void ShowAngle(int angle);
    // Sizes the angle badge's text so that every text it shows stands clear of its disc's edge.
    void FitTheBadgeText();

    Ui::AngleMove* ui;
    QString PicturePath;
};
