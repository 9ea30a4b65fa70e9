#pragma once

// The pairing dialog: opens a session on a receiver with a report callback of its
// own, asks the receiver to pair with a mouse of the configured customer id, polls
// the pairing status every second, watches that the receiver stays plugged in and
// shows the progress, success or failure on its button. Pairing is refused while
// the device to pair is on a cable. The opener creates it, calls InitPairDialog,
// places it, runs exec() and destroys it.

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>

class QTimer;

namespace Ui {
class Match;
}

enum PairResult { PairIdle = 0, PairPairing = 1, PairSuccess = 2, PairFailure = 3 };

// Shared with PairResultCallback, which runs on the device library's report thread.
extern std::atomic<int> g_pairResult;          // a PairResult
extern std::atomic<bool> g_pairActive;         // a pairing session runs and has no result yet
extern std::atomic<bool> g_pairRestoreSession; // g_sessionActive was 1 and was cleared for the pairing

// Set by the openers: true pairs the clicked home tile (g_homeClickedDevice), false
// the first listed home device, when no device session is active.
extern bool g_pairFromClickedTile;

extern "C" void PairResultCallback(const unsigned char* header, int headerLength, const unsigned char* payload,
                                   int payloadLength);

class Match : public QDialog {
    Q_OBJECT
public:
    explicit Match(QWidget* parent = nullptr);
    ~Match() override;

    // Picks the device to pair and puts the dialog in its starting state.
    void InitPairDialog();
    // Opens the pairing session on the receiver.
    void StartPairing();

    // Closing the dialog by any way ends what it started.
    void done(int result) override;

private slots:
    void WindowClosedSet();
    void on_MatchButton_clicked();
    void onPairTimeupDestroy();
    void onUSBTimeupDestroy();
    void onTextTimeupDestroy();
    void SlotStopTimer();
    void SlotButtonenable(int index);
    void SlotAllLanguage(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void HandBackSession();
    QString ButtonSheet(const QString& picture) const;
    void SetButtonSheet(const QString& sheet);

    std::unique_ptr<Ui::Match> ui;
    bool PairAllowed = false;
    QString SessionPath;
    quint8 Cid = 0;
    QString DevicePath;
    QString Vid;
    QString Pid;
    bool Wired = false;
    bool OpenedOnDevicePages = false; // the device pages were shown when the dialog was set up
    int DotCount = 0;
    QString TextStartPair;
    QString TextPairing;
    QString TextPairFail;
    QString TextPairSuccess;
    QTimer* UsbTimer = nullptr;    // 100 ms: wired check
    QTimer* StatusTimer = nullptr; // 1000 ms: status poll while pairing
    QTimer* TextTimer = nullptr;   // 500 ms: dot animation while pairing
};
