#pragma once

#include "FlashDataMap.h"

#include <QWidget>

// The sensor page, in its first form: it takes the device image so that the
// session can finish loading, and tells the summary the report rate.
class Sensor : public QWidget {
    Q_OBJECT
public:
    explicit Sensor(QWidget* parent);

    // Hertz of a ReportRate code; 0 for an unknown code.
    static int ReportRateHz(int code);

public slots:
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap);
    void SlotUpDataReportRate(int index);
};
