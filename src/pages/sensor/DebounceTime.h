#pragma once

// The key-debounce selector: a frame holding one combo box of 0 to 30 ms, skinned like the
// button page's combo boxes. The button page places it on its debounce options.

#include <QFrame>

#include <memory>

namespace Ui {
class DebounceTime;
}

class DebounceTime : public QFrame {
    Q_OBJECT
public:
    explicit DebounceTime(QWidget* parent = nullptr);
    ~DebounceTime() override;

private:
    std::unique_ptr<Ui::DebounceTime> ui;
};
