#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class DebouncetimeB;
}

// The key debounce time (1 to 20 ms) on a slider with a read-only number box; the
// value is written when the handle is released.
class DebouncetimeB : public QFrame {
    Q_OBJECT
public:
    explicit DebouncetimeB(QWidget* parent = nullptr);
    ~DebouncetimeB() override;

    // Shows a value without writing it.
    void SetDebounce(int value);
    // The unit shown after the number (the first argument is not used).
    void SetUnitText(int, const QString& text);

private slots:
    void on_Debunce_sliderMoved(int position);
    void on_Debunce_valueChanged(int value);

private:
    std::unique_ptr<Ui::DebouncetimeB> ui;
};
