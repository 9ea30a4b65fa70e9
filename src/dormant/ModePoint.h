#pragma once

#include <QFrame>

#include <memory>

namespace Ui {
class ModePoint;
}

// The title row of a virtual-centre-point panel (title mark, fixed title, on/off toggle)
// with nothing behind it: the toggle changes only its own state.
class ModePoint : public QFrame {
    Q_OBJECT
public:
    explicit ModePoint(QWidget* parent = nullptr);
    ~ModePoint() override;

private:
    std::unique_ptr<Ui::ModePoint> ui;
};
