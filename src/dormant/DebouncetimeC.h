#pragma once

#include <QFrame>

#include <memory>
#include <optional>

namespace Ui {
class DebouncetimeC;
}

// The key debounce time (up to 20 ms) in a number box between a reduce and an add
// button; each step is written at once.
class DebouncetimeC : public QFrame {
    Q_OBJECT
public:
    explicit DebouncetimeC(QWidget* parent = nullptr);
    ~DebouncetimeC() override;

    // Shows a value without writing it.
    void SetDebounce(int value);
    // The unit shown after the number (the first argument is not used).
    void SetUnitText(int, const QString& text);

private slots:
    void on_AddLevelA_clicked();
    void on_ReduceLevelA_clicked();

private:
    void Step(std::optional<int> next);

    std::unique_ptr<Ui::DebouncetimeC> ui;
};
