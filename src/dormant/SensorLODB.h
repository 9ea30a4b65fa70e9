#pragma once

#include <QFrame>

#include <array>
#include <memory>

class QCheckBox;

namespace Ui {
class SensorLODB;
}

// The lift-off distance as a row of check boxes (0 mm hidden until a host shows it,
// 1 mm, 2 mm). A click writes its level's code; a refused write leaves the box checked.
class SensorLODB : public QFrame {
    Q_OBJECT
public:
    explicit SensorLODB(QWidget* parent = nullptr);
    ~SensorLODB() override;

    void ShowThreeLevels();
    void ShowTwoLevels();
    // Enables or disables the 1 mm and 2 mm boxes; the 0 mm box keeps its state.
    void SetLevelsEnabled(bool enabled);
    // Checks the box of a lift-off code minus one (0 mm only while it is on screen); writes nothing.
    void SelectLodIndex(int index);
    void SetTitleText(const QString& text);
    void SetTitleToolTip(const QString& text);

private slots:
    void on_MM0_clicked(bool checked);
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);

private:
    void LevelClicked(int index);

    std::unique_ptr<Ui::SensorLODB> ui;
    std::array<QCheckBox*, 3> Levels{}; // by selection index: 1 mm, 2 mm, 0 mm
};
