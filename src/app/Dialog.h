#pragma once

#include "widgets/Building.h"

#include <QString>
#include <QWidget>

#include <memory>

class Advanced;
class Buttoninterface;
class DevicePictures;
class FormSetting;
class LampLight;
class Macro;
class PreVier;
class QButtonGroup;
class QToolButton;
class Sensor;
class UpDataParam;

namespace Ui {
class Dialog;
}

// The device page: title bar with navigation, battery and connection, the back
// arrow to the home page, and the stack of the seven device pages. It owns the
// pages and the apply-wait dialog for its whole life.
//
// The page can be built at once, or in steps that leave the event loop running in
// between: the frame with its background first, then one page per step, then the rest
// of the frame. Once built, it can be polished in steps too, so that showing it later
// only lays it out and paints it.
class Dialog : public QWidget {
    Q_OBJECT
public:
    using Building = ::Building;
    explicit Dialog(QWidget* parent, Building building = Building::AtOnce);
    ~Dialog() override;

    // Builds the next part of a page made in steps; false once it is whole.
    bool BuildStep();
    // Whether the next part would wait for the start's search of the per-user folder: it lists
    // the macro folder, whose files the search is judging now (platform::JudgedFolder).
    bool NextStepWaits() const;
    bool IsBuilt() const { return built_; }
    // Polishes the next part of the built page; false once all of it is polished.
    bool ReadyStep();
    // The next show has a pause after it: the page shown takes its background and pictures
    // in that pause (TakePicturesWithin), not in the show.
    void ShowsBeforeAPause();
    // In the pause after the show: gives the page shown its background and pictures, then
    // decodes the other background and gives the other pages built before a device was
    // opened their pictures, until `ms` have passed.
    void TakePicturesWithin(int ms);
    // A macro saved on the macro page and still waiting for its send goes to its keys now:
    // the user leaves the page or the device (see Buttoninterface::SendSavedMacros).
    void SendSavedMacros(bool leaving);
    // The program ends with the device open (the window's ×, the tray's Exit, a request to
    // end): saves still waiting go to their keys, then the image to the cache, so that a
    // start while the mouse is away shows what the mouse holds.
    void EndSession();

public slots:
    void WindowMin();

private slots:
    void on_ButtonMain_clicked();
    void on_SensorButton_clicked();
    void on_MacroButton_clicked();
    void on_LightsButton_clicked();
    void on_UpArrow_clicked();
    void SlotSecondDialog();
    void SlotIsUsb(bool Usb, bool IsVs);
    void SlotUpDataParam(int index);
    void SlotStartRecord(int index);
    void SlotBattery(bool IsCharg, int Number, bool IsText);
    void on_CloseButton_clicked();
    void on_FormSetting_clicked();
    void on_PreButton_clicked();
    void on_stackedWidgetDialog_currentChanged(int index);
    void on_Advanced_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetSheets();
    void FinishBuilding();
    void ShowBackground();
    void ApplyBackground();
    QString BackgroundFile(bool summary) const;
    void TakeShownPictures();
    QList<QWidget*> PagesInStackOrder() const;
    void ShowPage(QWidget* page);
    QList<QToolButton*> NavigationButtons() const;
    void CheckMouseOnline();
    void ShowMouseOnline(bool online);

    std::unique_ptr<Ui::Dialog> ui;
    QButtonGroup* navigation_ = nullptr;
    PreVier* summaryPage_ = nullptr;
    Advanced* advancedPage_ = nullptr;
    Buttoninterface* buttonPage_ = nullptr;
    LampLight* lightPage_ = nullptr;
    Macro* macroPage_ = nullptr;
    Sensor* sensorPage_ = nullptr;
    FormSetting* settingsPage_ = nullptr;
    std::unique_ptr<UpDataParam> waitDialog_;
    DevicePictures* pictures_ = nullptr;
    QString picturePath_;
    int buildStep_ = 0;
    bool built_ = false;
    int readyStep_ = 0;
    bool picturesInPause_ = false;
    // The header: the connection picture of the last report (none before it), and
    // whether the mouse answers.
    QString connectionPicture_;
    bool mouseOnline_ = true;
    bool charging_ = false;
};
