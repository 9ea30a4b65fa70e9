#pragma once

#include <QFrame>

#include <functional>
#include <vector>

class QComboBox;
class QSlider;

namespace Ui {
class TouchKeySet;
}

// The tactile main keys: for the left key, the right key or both, the trigger point,
// rapid trigger with its level, key sound with its vibration strength. Each numeric
// setting has a combo box and a slider kept in step; every user change goes to the
// mouse through its touch-key setter. Its captions are the form's own.
class TouchKeySet : public QFrame {
    Q_OBJECT
public:
    explicit TouchKeySet(QWidget* parent);
    ~TouchKeySet() override;

public slots:
    // Back to the start display (left key, lowest values, switches off); writes nothing.
    void SlotTouchkey();

private slots:
    void on_comboBoxRL_currentIndexChanged(int index);
    void on_comboBox_currentIndexChanged(int index);
    void on_horizontalLight_2_valueChanged(int value);
    void on_StraightLine_2_toggled(bool checked);
    void on_comboBox_2_currentIndexChanged(int index);
    void on_horizontalLight_3_valueChanged(int value);
    void on_comboBox_3_currentIndexChanged(int index);
    void on_horizontalLight_4_valueChanged(int value);
    void on_StraightLine_3_toggled(bool checked);
    void on_toolButton_5_clicked();
    void on_toolButton_4_clicked();
    void on_toolButton_6_clicked();

private:
    // The setter's key argument: 0 left, 1 right, 2 both.
    int Key() const;
    std::vector<QWidget*> ValueControls() const;
    void SetRapidControlsEnabled(bool enabled);
    // A slider's value goes to the mouse through `write` and its twin shows item `twinIndex`;
    // refused, the press ends and the key's controls show what the mouse holds.
    void SliderChanged(QSlider* slider, const std::function<bool()>& write, QComboBox* twin, int twinIndex);

    Ui::TouchKeySet* ui;
    QString PicturePath;
};
