#pragma once

// The key-debounce selector: a frame holding one combo box of 0 to 30 ms, skinned like the
// button page's combo boxes. The button page places it on its debounce options. A user
// choice is written to the mouse at once and reported to the summary panel; a choice of
// 7 ms or less also brings up the short-debounce notice.

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui {
class DebounceTime;
}

class DebounceTime : public QFrame {
    Q_OBJECT
public:
    explicit DebounceTime(QWidget* parent = nullptr);
    ~DebounceTime() override;

    // Item n reads n followed by `unit` (for example "4ms").
    void SetItemText(int n, const QString& unit);
    // Shows `ms` and reports it to the summary panel. The combo's signals stay live: a
    // changed index runs the write slot as a user choice would.
    void SetDebounce(int ms);

private slots:
    void on_Debunce_currentIndexChanged(int index);

private:
    void ShowShortDebounceNotice();

    std::unique_ptr<Ui::DebounceTime> ui;
    QString PicturePath;
    int LastIndex = 0;
};
