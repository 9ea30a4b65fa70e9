#pragma once

#include <QFrame>

namespace Ui {
class StopCloseTime;
}

// The sleep-time list: eight delays; a user's choice is written into both sleep fields
// and told to the sensor page (SigFireOpen). A refused write puts the list back on the
// item last applied or shown. The advanced page sets the item texts and fills it.
class StopCloseTime : public QFrame {
    Q_OBJECT
public:
    explicit StopCloseTime(QWidget* parent);
    ~StopCloseTime() override;

    // Selects the item with signals blocked and remembers it.
    void SetIndexSilently(int index);
    // Selects the item with signals active; an index without an item selects none.
    void SelectIndex(int index);
    void SetItemText(int index, const QString& text);

private slots:
    void on_StopClose_activated(int index);

private:
    Ui::StopCloseTime* ui;
    QString PicturePath;
    int LastIndex = 0;
};
