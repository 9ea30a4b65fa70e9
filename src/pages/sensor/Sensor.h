#pragma once

// The sensor page: the DPI stage editor, the report rate, the sensor mode, lift-off
// distance, performance mode with its sleep time and the three on/off options. It fills
// itself from device images, model defaults and single changed fields (display only),
// and its controls write one field each to the mouse.

#include "FlashDataMap.h"
#include "pages/sensor/SensorDefinitions.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class Sensor;
}

class Sensor : public QWidget {
    Q_OBJECT
public:
    explicit Sensor(QWidget* parent);
    ~Sensor() override;

    // Hertz of a ReportRate code; 0 for an unknown code.
    static int ReportRateHz(int code);
    // Reads the stage count of Level.ini and hands it to the DPI stage editor.
    void ReadLevelFile();

public slots:
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap);
    void SlotUpDataSenSorUIB(FlashDataMap DataMap);
    void SlotFormReset();
    void SlotUpDataDPI(int index);
    void SlotUpDataLOD(int index);
    void SlotUpDataReportRate(int index);
    void SlotHideModel(int index);
    void SlotFireOpen(int index);
    void SlotReadYValue();
    void SlotAllLanguage(int index);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_ModelChoose_currentIndexChanged(int index);
    void on_Performance_toggled(bool checked);
    void on_Performance_clicked(bool checked);
    void on_PerformanceOpen_currentIndexChanged(int index);

private:
    void SetSheets();
    void ConnectHub();
    int DriveInt(const char* key) const;
    QString DriveText(const char* key) const;
    bool ModelHasModes() const;
    // Steps of a device-image fill.
    void FillImage(const FlashDataMap& image);
    void ShowReportRate(int code);
    void ShowLodItemsForModel();
    void ShowSensorMode(const FlashDataMap& image);
    void ShowPerformance(const FlashDataMap& image);
    void ShowToggles(bool ripple, bool straightLine, bool motionSync);
    void ShowStageColours(const FlashDataMap& image, int grades);
    void ShowDpiRange();
    void ShowStageValues(const FlashDataMap& image, int grades);
    void ShowStageCount(int count, int current);
    void ShowHighRatesForReceiver();
    void PlaceRowsForModel();
    void ShowPerformanceRow();
    // The sensor-mode combo unlocked on the stored mode, or locked on "Corded".
    void UnlockMode();
    void LockModeCorded();

    std::unique_ptr<Ui::Sensor> ui;
    QString SettingsFolder;
    QString DpiMinText;
    QString DpiMaxText;
    QString PicturePath;
    SensorFeatureModels FeatureModels;
    int LastModeIndex = 0;
    int LastSleepIndex = 2;
};
