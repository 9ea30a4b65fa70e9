#pragma once

#include <QFrame>

namespace Ui {
class OneLed;
}
class QButtonGroup;
class QCheckBox;

// What the receiver's LED conveys: three exclusive options; choosing one writes its mode
// (1, 2 or 3) into the receiver colour record g_dongleRgb and sends the record; a refused
// mode leaves neither the record nor the boxes.
class OneLed : public QFrame {
    Q_OBJECT
public:
    explicit OneLed(QWidget* parent);
    ~OneLed() override;

    // Checks an option (0..2) with its signals connected, so its slot runs.
    void CheckOption(int option);
    // The same with that box's signals blocked.
    void CheckOptionSilently(int option);

private slots:
    void on_ReUntil_toggled(bool checked);
    void on_ReUntil_2_toggled(bool checked);
    void on_ReUntil_3_toggled(bool checked);
    void SlotAllLanguage(int index);

private:
    void Toggled(int option, bool checked);
    // Exactly `option` checked (none for a value outside 0..2), no slot runs.
    void ShowOptionSilently(int option);
    QCheckBox* Box(int option) const;

    Ui::OneLed* ui;
    QString PicturePath;
    QButtonGroup* OptionGroup;
};
