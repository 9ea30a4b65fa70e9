#pragma once

#include "FlashDataMap.h"

#include <QWidget>

// The lighting page, in its first form: it takes the device image so that the
// session can finish loading.
class LampLight : public QWidget {
    Q_OBJECT
public:
    explicit LampLight(QWidget* parent);

public slots:
    void SlotUpDataLightUILight(FlashDataMap DataMap);
    void SlotUpDataLightUIA(FlashDataMap DataMap);
};
