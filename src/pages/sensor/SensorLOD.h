#pragma once

// The lift-off distance panel of the sensor page: a caption, a tips icon and a combo of
// distances. The item list depends on the sensor model (two, three or five items, told
// apart by their count); a user choice is written at once and reported to the summary.

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui {
class SensorLOD;
}

class SensorLOD : public QFrame {
    Q_OBJECT
public:
    explicit SensorLOD(QWidget* parent = nullptr);
    ~SensorLOD() override;

    // Item lists; each changes nothing when the combo already holds it or an unknown list.
    void SetTwoLevelItems();
    void SetThreeLevelItems();
    void SetFiveLevelItems();
    // Shows the device's lift-off code (`value` = code - 1) and reports it; writes nothing.
    void SelectLodCode(int value);
    void SetLodEnabled(bool enabled);
    void SetTitleText(const QString& text);
    void SetTipsText(const QString& text);
    // Puts the tips icon at its language place, or just after the caption's text when
    // the text reaches that far (the page calls it again once the texts are set).
    void PlaceTipsIcon();

private slots:
    void on_LOD_currentIndexChanged(int index);

private:
    void ReplaceItems(const QStringList& items);
    // Selects the item of `value` with the combo's signals blocked; false when the list has none.
    bool ShowValue(int value);

    std::unique_ptr<Ui::SensorLOD> ui;
    QString PicturePath;
    int LastLod = 0;
};
