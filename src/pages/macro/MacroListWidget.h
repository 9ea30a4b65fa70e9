#pragma once

// The macro page's list of macros: only the page selects a row, the one whose events it shows.

#include <QListWidget>

// A press, a drag, the focus or a call that makes a row current selects nothing here: the
// selected row is always the macro the page shows, and the page selects it when it opens
// that macro. A key that moves the current row (arrows, Home, End, a typed letter) asks the
// page to open the macro it reached, as a click does.
class MacroListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit MacroListWidget(QWidget* parent = nullptr);

signals:
    void CurrentMovedByKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
