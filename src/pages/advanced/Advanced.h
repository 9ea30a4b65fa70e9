#pragma once

#include "FlashDataMap.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class CurvePlotWidget;

namespace Ui {
class Advanced;
}

// The advanced functions page: a container of feature panels on six tabs of which only
// the first (sleep time, 20K scanning, long range, angle tuning) is ever shown. It lays
// the first tab out by the model's features and the language, refills every panel from
// each device image, restores defaults, and sets the texts of the panels without a
// language slot of their own. It writes nothing itself except through the curve group
// (AdvancedCurve.cpp); every other write is a panel's.
class Advanced : public QWidget {
    Q_OBJECT
public:
    explicit Advanced(QWidget* parent);
    ~Advanced() override;

    bool Show20KPanel = false;
    bool ShowLongRangePanel = false;

    // Label colour of the curve type captions: 1 the label colour, else grey.
    void UpdateCurveLabelColors(int enabled);

public slots:
    void SlotAllLanguage(int index);
    void SlotSleep(int index);
    void SlotFormReset();
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap);
    void SlotUpDataSenSorUIB(FlashDataMap DataMap);
    void SlotForm();
    void SlotFormB();
    void SlotLongRangeMode(bool Select);
    void Slot20KOpen(bool Open);
    void SlotUpData20K(int index);
    void SetPos(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void on_verticalScrollBar_valueChanged(int value);
    void on_checkBox_2_clicked(bool checked);
    void on_checkBox_3_clicked(bool checked);
    void on_checkBox_4_clicked(bool checked);
    void on_checkBox_5_clicked(bool checked);
    void on_checkBox_6_clicked(bool checked);

private:
    enum class Fill { DeviceImage, AppliedImage };
    void FillFromImage(const FlashDataMap& image, Fill kind);
    void ShowAngle(int angle);
    void Show20KByModel();
    bool ModelHas20K() const;
    bool ModelHasLongRange() const;
    void SetStyles();
    void SetPageTexts(int index);

    // Curve group (AdvancedCurve.cpp).
    void BuildCurveGroup();
    void SetCurveStyles();
    void SetCurveTexts(int index);
    void FillCurve(const FlashDataMap& image);
    void SetCurveTypeBoxesEnabled(bool enabled);
    void ChooseCurveType(bool checked, int type);
    CurvePlotWidget* Plot(int type) const;
    QCheckBox* TypeBox(int type) const;

    Ui::Advanced* ui;
    QString PicturePath;
    QButtonGroup* CurveGroup;
    QString LabelColor;
};
