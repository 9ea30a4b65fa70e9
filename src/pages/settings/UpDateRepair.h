#pragma once

#include "pages/settings/RepairFlow.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAbstractButton;
class QTimer;

namespace Ui {
class UpDateRepair;
}

// The firmware dialog: the settings page's update asks here whether to start and
// shows its progress and result here; the repair after a failed update uses the same
// views. The confirm button starts the update while the device pages are shown, and
// the repair otherwise. While a flash runs (the running view) neither Escape nor the
// window's close takes the dialog away, so that the flash's end view is always seen.
class UpDateRepair : public QDialog, private RepairHost {
    Q_OBJECT
public:
    explicit UpDateRepair(QWidget* parent = nullptr);
    ~UpDateRepair() override;

    // The views.
    void ResetView();
    void ShowRepairReady();
    void ShowRepairError();
    void ShowRepairRunning();
    // The message line, drawn in red whatever it says.
    void SetMessageText(const QString& text);
    // The end view of a flash (its result over the progress bar) stands and waits for
    // the user; the scans' re-checks leave it alone.
    bool ShowsFlashResult() const;

    // Escape and the window's close end here (not a slot of its own): ignored while
    // a flash runs.
    void reject() override;

    // The repair (see RepairFlow.h).
    bool CheckRepairNeeded();
    void StartRepair();
    void BeginRepair(int mode);
    bool RepairPending() const { return repair_.Pending; }
    int RepairMode() const { return repair_.Mode; }

    // What a view sets; the rest stays as it is.
    enum class Text { Keep, Empty, Start, Cancel, Ok, Ready, Warning, Fail, Success };
    struct ButtonView {
        int shown = -1;   // -1 keep, 0 hidden, 1 shown
        int enabled = -1; // -1 keep, 0 disabled, 1 enabled
        Text caption = Text::Keep;
    };
    struct ViewRow {
        ButtonView confirm, cancel, close;
        int messageShown = -1;
        Text message = Text::Keep;
        int barShown = -1;
        int barValue = -1; // -1 keep
    };

private slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAutoRepair(int index);
    void SlotAutoRepairProgress(int index);
    void SlotAllLanguage(int index);
    void SlotProgress(int schedue, int Discrib);
    void on_NewHong_2_clicked();
    void SlotRepairCheckUpdate();

private:
    void ShowNotice(const QString& key) override;
    void ShowRunning() override;
    void ApplyView(const ViewRow& row);
    void ApplyButton(QAbstractButton* button, const ButtonView& view);
    QString TextOf(Text text) const;
    void CloseOrLeave();

    std::unique_ptr<Ui::UpDateRepair> ui;
    QString pictureDir_;
    QString warningText_, noDeviceText_, sameDeviceText_, failText_, successText_;
    QString startText_, cancelText_, okText_, noReceiverText_, noUsbText_, fileText_, multiDongleText_, multiMouseText_,
        readyText_, flashRunningText_;
    RepairCheck repair_;
    // Ticks once a second while a repair started here runs: the watch for a silent flash.
    QTimer* repairWatch_;
};
