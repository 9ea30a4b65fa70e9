#pragma once

// The frame shared by the alternative on/off panels: a caption right-aligned beside an
// on/off toggle that writes one byte field of the mouse's image through its setter.
// A refused write leaves the toggle where the user put it; a host calls SetChecked
// with the device's value to bring them back in step.

#include <QFrame>

#include <QtGlobal>

class QLabel;
class QToolButton;

class OptionToggleB : public QFrame {
    Q_OBJECT
public:
    // Shows a state without writing it.
    void SetChecked(bool checked);
    void SetLabelText(const QString& text);
    void SetLabelToolTip(const QString& text);

protected:
    using Setter = bool (*)(quint8);
    explicit OptionToggleB(QWidget* parent);
    // Styles the form's toggle and caption and remembers the field's setter.
    void SetUpToggle(QToolButton* toggle, QLabel* label, Setter setter);
    // The toggle was clicked by the user: writes 1 or 0 while edits are allowed.
    void ToggleClicked(bool checked);

private:
    QToolButton* Toggle = nullptr;
    QLabel* Label = nullptr;
    Setter Write = nullptr;
};
