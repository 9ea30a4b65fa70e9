#pragma once

// The home page: page 0 of the top window's stack. It carries the device tiles
// (built by HomeTiles after every USB change), the language choice, the window's
// minimise and close buttons, the repair button and the hint labels. Its
// constructor registers the home page's USB-change callback HomeScanCallback.

#include "app/HomeTiles.h"
#include "device/DeviceAllInfo.h"

#include <QWidget>

namespace Ui {
class DialogChange;
}

class DialogChange;

// The one home page, published by its constructor for the scan and tile code.
extern DialogChange* g_homePage;

class DialogChange : public QWidget {
    Q_OBJECT
public:
    explicit DialogChange(QWidget* parent = nullptr);
    ~DialogChange() override;

    // The form, through which the scan and tile code reach the tile stack, the
    // hint labels, the page buttons and the repair button.
    Ui::DialogChange* Form() const { return ui; }

public slots:
    void on_MinButton_clicked();
    void on_CloseButton_clicked();
    void on_RightButton_clicked();
    void on_LeftButton_clicked();
    void on_Repair_clicked();
    void on_comboBox_activated(int index);
    void SlotSameLanguageA(int index);
    void SlotAutoLan();
    void SlotUpDateButton(bool IsHide);
    void SlotEnterKey();
    void slotButtonClicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_2_clicked();
    void on_NewHong_clicked();
    void on_NoApear_clicked(bool checked);

signals:
    // A tile was clicked: the device pages must exist before the click's first
    // message to them.
    void DevicePagesNeeded();
    // The device pages are about to show, with the pause before the worker starts after it.
    void DevicePagesOpening();
    // The device pages show: they may use up to `ms` of the pause before the worker starts.
    void DevicePagesSettling(int ms);

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetSheets();
    bool PairingCheckLetsClickGoOn(const DeviceAllInfo& entry);
    void OpenPairing(const DeviceAllInfo& entry);
    void OpenDevicePages(const DeviceAllInfo& entry);

    Ui::DialogChange* ui;
};
