#pragma once

#include "dormant/InputPicA.h"
#include "dormant/InputPicB.h"
#include "dormant/LedInfo.h"
#include "dormant/LightModeSet.h"
#include "pages/settings/UpdateStages.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
class UpDateWarning;
struct DongleRGB;
namespace Ui {
class FormSetting;
}

// The two timers of the settings page that drive the receiver stage and the mouse
// stage of the firmware update, one step a second; children of the page.
extern QTimer* g_receiverCheckTimer;
extern QTimer* g_mouseCheckTimer;

// The settings page: program version, language, firmware versions and update,
// pairing, restore defaults, start with the system, the desktop's mouse settings and
// the maker's web link. One class; its definitions are split into the form and texts
// (FormSetting.cpp), the controls (FormSettingControls.cpp) and the firmware update
// (FormSettingUpdate.cpp).
class FormSetting : public QWidget, private UpdateStageHost {
    Q_OBJECT
public:
    explicit FormSetting(QWidget* parent);
    ~FormSetting() override;

    // The update dialog's confirm button (hub signal SigUpdateStart). Not a slot: the
    // form has no control named Start.
    void on_Start();

    // The stages of the firmware update, for tests that drive them.
    UpdateStages& Stages() { return stages_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

public slots:
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void SetVerText();
    void SlotAutoLan();
    void on_comboBox_activated(int index);
    void SlotAllLanguage(int index);
    void SlotLanguageSameB(int index);
    void SlotRGBValue(DongleRGB* Rgb);
    void SlotLightToFrom(int index);
    void SlotLongRangeMode(bool Select);
    void onDongleCheckTimer();
    void onMouseCheckTimer();
    void SlotLabelText(int index, QString Text);
    void SlotLabelTextB(QString TextA, QString Text);
    void SlotScroolChange(int index);
    void SetVer(int index);
    void SlotForm();
    void SlotFormB();
    void SlotFormResetForm();
    void SlotContinue(int index);
    void SlotUpdateFrame(bool IsVis);
    void on_checkBox_clicked(bool checked);
    void on_Receive_2_clicked();
    bool ChechIsUpDate();
    void SlotCheckUpdate();
    void on_Reset_clicked();

private:
    // Reached by no control of the form (it has no Receive or Mouse): the update stages.
    void on_Receive_clicked();
    void on_Mouse_clicked();

    void ApplyStyles();
    void ApplyLanguageLayout();
    void ApplyCompanyTexts(int index);
    void SetVersionTexts();
    void UpdateAvailability();
    void ShowUpdateDialog();
    // A notice of something the desktop or the system would not do (nothing to open a
    // link with, an autostart entry refused); `key` names its text in the settings section
    // of the language tables.
    void ShowNotice(const char* key);

    // Where the page's small dialogs stand, from its centre.
    static constexpr int DialogShiftX = -75;
    static constexpr int DialogShiftY = -65;

    // UpdateStageHost
    QString ShownVersion(int imageType) const override;
    void SetWarningIcon(int imageType, bool shown) override;
    void SetUpgradeStyle(bool available) override;
    void ShowNoNewerFirmware() override;
    void ShowCheckMessage(const QString& key) override;
    void ShowCountNotice(int imageType, int count) override;
    void ShowRunning() override;
    void StartTimer(int imageType) override;
    void StopTimers() override;

    std::unique_ptr<Ui::FormSetting> ui;
    QString PictureDir;
    QString NoDeviceText, SameDeviceText, NewTipsText;
    QString UpgradeText, NoReceiverText, NoUsbText, ErrorText, MultiDongleText, MultiMouseText, FlashRunningText;
    UpdateStages stages_;
    UpDateWarning* WarningDialog = nullptr;
    QPoint VersionLabelOrigin;
    QString ButtonColour;
    // Built with the page and never shown.
    LedInfo LedInfoDialog;
    InputPicA InputPicADialog;
    InputPicB InputPicBDialog;
    LightModeSet LightModeSetDialog;
    int LanguageApplied = 0;
};
