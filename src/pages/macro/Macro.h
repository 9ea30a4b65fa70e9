#pragma once

#include <QWidget>

// The macro editor page, in its first form: it knows whether a recording runs
// and ends it when the device page is left.
class Macro : public QWidget {
    Q_OBJECT
public:
    explicit Macro(QWidget* parent);

    void StopRecording();

public slots:
    void SlotSetMacroPage();
};
