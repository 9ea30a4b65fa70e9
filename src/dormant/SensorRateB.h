#pragma once

#include <QFrame>

#include <array>
#include <memory>

class QCheckBox;

namespace Ui {
class SensorRateB;
}

// The report rate as a row of seven check boxes, 125 Hz to 8000 Hz. A click writes the
// rate's code; after a successful write the sensor page hears whether the rate is a high
// one (2000 Hz or more). A refused write leaves the box checked.
class SensorRateB : public QFrame {
    Q_OBJECT
public:
    explicit SensorRateB(QWidget* parent = nullptr);
    ~SensorRateB() override;

    // Checks the box of index 0..6 (125 Hz up); writes and announces nothing.
    void CheckRateButton(int index);
    // Shows the 2000, 4000 and 8000 Hz boxes by level 0..3; the lower boxes stay.
    void ShowHighRates(int level);
    void SetTitleText(const QString& text);

private slots:
    void on_Button125HZ_clicked(bool checked);
    void on_Button250HZ_clicked(bool checked);
    void on_Button500HZ_clicked(bool checked);
    void on_Button1000HZ_clicked(bool checked);
    void on_Button2000HZ_clicked(bool checked);
    void on_Button4000HZ_clicked(bool checked);
    void on_Button8000HZ_clicked(bool checked);

private:
    void RateClicked(int index, bool checked);

    std::unique_ptr<Ui::SensorRateB> ui;
    std::array<QCheckBox*, 7> Rates{};
};
