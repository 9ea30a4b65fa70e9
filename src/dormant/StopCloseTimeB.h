#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class StopCloseTimeB;
}

// The sleep time on an 11-step slider (10 s, 30 s, then 1 to 40 minutes), the time shown
// with its unit in a read-only number box; the step's code is written when the handle
// is released.
class StopCloseTimeB : public QFrame {
    Q_OBJECT
public:
    explicit StopCloseTimeB(QWidget* parent = nullptr);
    ~StopCloseTimeB() override;

    // Puts the slider at step index + 1 (index 0..10) and shows its time; writes nothing.
    void SetIndexSilently(int index);
    // Takes the units from the full texts of a sleep list: index 0 (the 10-second choice)
    // gives the seconds unit, index 5 (the 15-minute choice) the minutes unit.
    void SetItemText(int index, const QString& text);

private slots:
    void on_StopClose_sliderMoved(int position);
    void on_StopClose_valueChanged(int value);

private:
    static int PositionNumber(int position);
    void ShowPosition(int position);

    std::unique_ptr<Ui::StopCloseTimeB> ui;
    QString SecondsUnit;
    QString MinutesUnit;
};
