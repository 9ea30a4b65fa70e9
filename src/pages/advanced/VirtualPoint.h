#pragma once

#include <QFrame>

namespace Ui {
class VirtualPoint;
}

// The sensor's virtual centre point: an on/off switch and a position -100..100 on a
// vertical slider, shown by two distance boxes and a marker over the sensor picture.
// Every change by the user is written at once; showing device data writes nothing.
class VirtualPoint : public QFrame {
    Q_OBJECT
public:
    explicit VirtualPoint(QWidget* parent);
    ~VirtualPoint() override;

    void ShowDeviceValue(bool enable, int code);

private slots:
    void on_StraightLine_2_toggled(bool checked);
    void on_verticalSlider_valueChanged(int value);
    void on_pushButton_clicked();

private:
    void ShowDistances(int value);
    // The slider, the distance boxes and the marker at a position code, writing nothing.
    void ShowCode(int code);

    Ui::VirtualPoint* ui;
    QString PicturePath;
};
