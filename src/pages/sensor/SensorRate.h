#pragma once

// The report-rate panel of the sensor page: seven exclusive rate buttons, 125 Hz to
// 8000 Hz. 125 to 1000 Hz always show; the receiver class decides which high rates show.
// A click writes the rate at once, tells the summary the rate and the page whether a
// high rate is now active; a refused write checks the previous button again.

#include <QFrame>
#include <QString>

#include <memory>

class QButtonGroup;

namespace Ui {
class SensorRate;
}

class SensorRate : public QFrame {
    Q_OBJECT
public:
    explicit SensorRate(QWidget* parent = nullptr);
    ~SensorRate() override;

    // Checks the button of index 0..6 and reports its rate; writes nothing.
    void CheckRateButton(int index);
    // Level 0..3 of the receiver class: which of 2000, 4000 and 8000 Hz show.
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

    std::unique_ptr<Ui::SensorRate> ui;
    QString PicturePath;
    QButtonGroup* RateGroup = nullptr;
    int LastRateIndex = 1;
};
