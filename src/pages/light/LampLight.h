#pragma once

#include "FlashDataMap.h"
#include "HIDUsb.h"

#include "widgets/Building.h"

#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

class QScrollArea;

namespace Ui {
class LampLight;
}

// The lighting page: the DPI indicator light, the mouse light, the receiver light bar,
// the receiver LED information and the receiver's three indicator LEDs. It shows the
// panels the model has, fills them from a device image with the receiver's own records
// or with defaults, and never writes itself: every write comes from a panel.
class LampLight : public QWidget {
    Q_OBJECT
public:
    // Built in steps, the page shows its panels in their scroll area at FinishBuilding:
    // that polishes every one of them, the larger half of the work.
    explicit LampLight(QWidget* parent, Building building = Building::AtOnce);
    ~LampLight() override;
    void FinishBuilding();

    // Where a panel's controls lie in the panel's parent, those its current mode hides
    // included; the controls of a plain frame that groups them count, not the frame.
    static QRect PanelControls(const QWidget* panel);

protected:
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

public slots:
    void SlotAllLanguage(int index);
    void SlotUpDataLightUILight(FlashDataMap DataMap);
    void SlotUpDataLightUIA(FlashDataMap DataMap);
    void SlotFormResetLight();
    void SlotUpDataDPILed(FlashDataMap DataMap);
    void SlotForm();
    void SlotFormB();
    void SlotRGBValue(DongleRGB* Rgb);

private slots:
    void on_verticalScrollBar_valueChanged(int value);

private:
    enum class Fill { DeviceImage, AppliedImage };
    void FillFromImage(const FlashDataMap& image, Fill kind);
    void FillDpiLight(const FlashDataMap& image);
    void ShowPanels();
    void ShowOneLedByCable();
    bool Switch(const char* key) const;
    // A shown panel that would lie over one above it moves below; the panels may then
    // need more height than the window has, and the page scrolls.
    void KeepPanelsApart();

    Ui::LampLight* ui;
    QScrollArea* sheetArea_ = nullptr;
    // The panels top to bottom, and where the form puts each.
    QVector<QWidget*> stackOrder_;
    QVector<QPoint> formPlaces_;
};
