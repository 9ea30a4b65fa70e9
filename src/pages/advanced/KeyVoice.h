#pragma once

#include <QFrame>
#include <QTimer>

namespace Ui {
class KeyVoice;
}

// Travel calibration of the two main keys. The button starts a calibration (the mouse
// goes into adjust mode and reports each key at the bottom and released again) or stops
// a running one; the picture follows the reports; both keys done ends it, and so does
// the time-out, which shows the key that failed. Its captions are the form's own.
class KeyVoice : public QFrame {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 18000;

    explicit KeyVoice(QWidget* parent);
    ~KeyVoice() override;

    // The time-out of calibrations; a running calibration's time-out restarts with it.
    void SetTimeoutForTesting(int ms);

public slots:
    // Arguments unused: the display follows the progress flags as they stand.
    void SlotPairKey(int Key, int state);

private slots:
    void on_toolButton_clicked();
    void onPairKeyTimer();

private:
    void Start();
    void Stop();
    void ShowPicture(const QString& name);
    void ShowButton();

    Ui::KeyVoice* ui;
    QString PicturePath;
    QString LabelColour;
    QTimer PairTimer;
    int TimeoutMs = DefaultTimeoutMs;
};
