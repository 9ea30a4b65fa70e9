/*
 * Runs one receiver pairing at a time and shows its progress on a single button. InitPairDialog
 * has to run after construction and before the first click: it picks the device and starts the 100
 * ms wired check. A click starts the library session, a one-second timer polls it, and
 * PairResultCallback turns the final report into hub signals that stop the timers and relabel the
 * button. The dialog and the callback share the g_pair flags, and g_sessionActive is switched off
 * during pairing and handed back on a result or when the dialog closes.
 */
#include "app/Match.h"

#include "app/HomeTiles.h"
#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheets.h"

#include "ui_Match.h"

#include "HIDUsb.h"

#include <QEvent>
#include <QTimer>

std::atomic<int> g_pairResult{PairIdle};
std::atomic<bool> g_pairActive{false};
// Set when a click has cleared g_sessionActive and so owes it back. Whoever takes it with
// exchange(false), the callback or HandBackSession, restores the session exactly once.
std::atomic<bool> g_pairRestoreSession{false};
bool g_pairFromClickedTile = false;

namespace {

constexpr int ReceiverStatusReport = 6;
constexpr unsigned char PairFailedStatus = 2; // first payload byte of a receiver status report
constexpr unsigned char PairDoneStatus = 3;
constexpr int PathsPerId = 5;
constexpr int ScanIntervalMs = 600;

// Pairing dialogs alive. The pairing session outlives its dialog (nothing ends
// it); its late reports are ignored once no dialog is left to show them.
std::atomic<int> s_openDialogs{0};

const QString Option = QStringLiteral("Option");

} // namespace

// Acts only on a final status, 2 for failure or 3 for success; other reports leave the pairing
// running. It touches no widget itself but goes through PostMsg, whose signals reach SlotStopTimer
// and SlotButtonenable.
extern "C" void PairResultCallback(const unsigned char* header, int headerLength, const unsigned char* payload,
                                   int payloadLength)
{
    if (s_openDialogs.load() == 0)
        return;
    // A header too short to hold a type yields 0, which the check below drops like any other
    // foreign report.
    const int type = headerLength > 1 && header ? header[1] : 0;
    qCDebug(lcTrace) << "in2" << type;
    if (type != ReceiverStatusReport || !payload || payloadLength < 1)
        return;
    PostMsg* hub = PostMsg::Instance();
    if (payload[0] != PairFailedStatus && payload[0] != PairDoneStatus)
        return;
    const bool success = payload[0] == PairDoneStatus;
    hub->EmitSigTimerStop();
    g_pairActive = false;
    qCDebug(lcTrace) << (success ? "success" : "fail");
    g_pairResult = success ? PairSuccess : PairFailure;
    hub->EmitSigButtonEnable(success ? 1 : 0);
    if (g_pairRestoreSession.exchange(false))
        g_sessionActive = 1;
}

Match::Match(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(std::make_unique<Ui::Match>())
{
    ui->setupUi(this);
    SessionPath = g_selectedDevice.Path;
    ScaleWidgetFonts(this, ScreenFontFactor());
    g_matchPictureDir = StyleSheets::PictureDir(QStringLiteral("Setting"));
    setWindowFlags(Qt::SubWindow | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(size());

    ConfigIni* config = ConfigIni::Instance();
    const QString label = config->ColorText(Option, QStringLiteral("LabelColor"));
    setAttribute(Qt::WA_TranslucentBackground);
    ui->textEdit->setStyleSheet(
        QStringLiteral("#textEdit{border: transparent;background-color: transparent;color: rgb(") + label
        + QStringLiteral(";);}"));
    ui->label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("#label"), label));
    ui->label->hide();
    // ButtonSheet reads this colour and g_matchPictureDir, so both must be set before the first
    // sheet is built just below.
    g_matchTextColor = config->ColorText(Option, QStringLiteral("ButtonColor"));

    const QString d = g_matchPictureDir;
    SetButtonSheet(ButtonSheet(QStringLiteral("Pair.png")));
    ui->toolButton_2->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:"
                       "no-repeat;color: rgb(255,255,255);background-image: url(")
        + d + QStringLiteral("Picture.png);}"));
    ui->CloseButton->setStyleSheet(StyleSheets::PictureButton(d, QStringLiteral("CloseSecondPage")));
    ui->MatchA->setStyleSheet(
        QStringLiteral("#MatchA{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: url(")
        + d + QStringLiteral("BackSecondPage.png); }"));

    UsbTimer = new QTimer(this);
    StatusTimer = new QTimer(this);
    TextTimer = new QTimer(this);
    connect(StatusTimer, &QTimer::timeout, this, &Match::onPairTimeupDestroy);
    connect(UsbTimer, &QTimer::timeout, this, &Match::onUSBTimeupDestroy);
    connect(TextTimer, &QTimer::timeout, this, &Match::onTextTimeupDestroy);
    StatusTimer->setInterval(1000);
    UsbTimer->setInterval(100);
    TextTimer->setInterval(500);

    PostMsg::Connect(&PostMsg::SigTimerStop, this, &Match::SlotStopTimer);
    PostMsg::Connect(&PostMsg::SigButtonEnable, this, &Match::SlotButtonenable);
    connect(ui->CloseButton, &QToolButton::clicked, this, &Match::WindowClosedSet);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &Match::SlotAllLanguage);
    // The signal reports only later changes, so the texts for the current language are loaded by
    // hand. InitPairDialog relies on TextStartPair being filled here.
    SlotAllLanguage(g_languageIndex);

    ui->label->hide();
    ui->textEdit->hide();
    ++s_openDialogs;
}

// A dialog destroyed while still on the screen has not gone through done(), so the session is
// handed back here. A hidden one leaves the shared flags alone, as another dialog may be using
// them.
Match::~Match()
{
    if (isVisible())
        HandBackSession();
    --s_openDialogs;
}

QString Match::ButtonSheet(const QString& picture) const
{
    return QStringLiteral("QPushButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(")
           + g_matchTextColor + QStringLiteral(";);background-image: url(") + g_matchPictureDir + picture
           + QStringLiteral(");}");
}

void Match::SetButtonSheet(const QString& sheet)
{
    // The wired check sets its sheet ten times a second; re-polish only on a change.
    if (ui->MatchButton->styleSheet() != sheet)
        ui->MatchButton->setStyleSheet(sheet);
}

// Picks the device in order of preference: the open device session, then the clicked tile, then
// the first home device. The result is reset to idle because a success left from an earlier dialog
// would make the click handler ignore the button.
void Match::InitPairDialog()
{
    ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
    DotCount = 0;
    g_pairResult = PairIdle;
    g_pairActive = false;
    ui->MatchButton->setEnabled(true);
    SetButtonSheet(ButtonSheet(QStringLiteral("Pair.png")));
    ui->MatchButton->setText(TextStartPair);

    // Remembered now because a click sets g_sessionActive to 0, after which WindowClosedSet could
    // no longer tell where the dialog was opened.
    OpenedOnDevicePages = g_sessionActive == 1;
    if (OpenedOnDevicePages) {
        DevicePath = SessionPath;
        Vid = g_selectedDevice.Vid;
        Pid = g_selectedDevice.Pid;
        Wired = g_selectedDevice.Wired;
    } else if (g_pairFromClickedTile || !g_homeDevices.isEmpty()) {
        const DeviceAllInfo& device = g_pairFromClickedTile ? g_homeClickedDevice : g_homeDevices.first();
        DevicePath = device.Path;
        Vid = device.Vid;
        Pid = device.Pid;
        Wired = device.Wired;
    }
    // With no device at all the path stays empty: a start fails at its first poll.
    Cid = static_cast<quint8>(ConfigIni::Instance()->IntValue(Option, QStringLiteral("CID")) & 0xFF);
    UsbTimer->start();
}

void Match::onUSBTimeupDestroy()
{
    // The wired state decides whether pairing is allowed only between attempts, so the notice and
    // the tips do not switch during one.
    if (!g_pairActive) {
        PairAllowed = !Wired;
        ui->label->setVisible(Wired);
        ui->textEdit->setVisible(!Wired);
    }
    ui->MatchButton->setEnabled(PairAllowed);
    if (!PairAllowed)
        SetButtonSheet(QStringLiteral("QPushButton{border:0px;background-position:center;background-repeat:no-repeat;"
                                      "color: rgb(0,0,0);background-image: url(")
                       + g_matchPictureDir + QStringLiteral("Pair.png);}"));
}

void Match::on_MatchButton_clicked()
{
    // The 100 ms check enables the button again after a success, so this test is what keeps a
    // further click from starting a new pairing. A failure passes, which allows a retry.
    if (g_pairResult == PairSuccess || !PairAllowed)
        return;
    g_pairResult = PairPairing;
    TextTimer->start();
    ui->MatchButton->setText(TextPairing);
    SetButtonSheet(ButtonSheet(QStringLiteral("Pair.png")));
    // Clearing the session flag stops the device session's online polling meanwhile.
    if (g_sessionActive == 1) {
        g_sessionActive = 0;
        g_pairRestoreSession = true;
    }
    g_pairActive = false;
    StartPairing();
}

void Match::StartPairing()
{
    qCDebug(lcTrace) << "Enter";
    // Set before the library starts, so that a result arriving at once can clear it without being
    // overwritten.
    g_pairActive = true;
    StatusTimer->start();
    const QByteArray path = DevicePath.toUtf8();
    UsbServerC_Start(path.constData(), path.constData(), PairResultCallback);
    UsbServer_EnterDonglePairOnlyCid(Cid);
}

// Asks for the status, whose outcome is handled in PairResultCallback, then checks that the device
// is still listed. If its path has gone during a pairing, no report is waited for and the attempt
// fails here. A session switched off by the click then stays off until a retry reports a result or
// the dialog closes.
void Match::onPairTimeupDestroy()
{
    UsbServer_ReadDonglePairStatus();
    // Goes in as the number of paths wanted and is then read as the number returned.
    int count = PathsPerId;
    const QByteArray vid = Vid.toLatin1();
    const QByteArray pid = Pid.toLatin1();
    const char* const* paths = UsbFinderC_FindHidDevicesByDefaultDeviceId(vid.constData(), pid.constData(), &count);
    bool found = false;
    for (int i = 0; paths && i < count && !found; ++i)
        found = QString::fromUtf8(paths[i]) == DevicePath;
    if (found || !g_pairActive)
        return;
    StatusTimer->stop();
    TextTimer->stop();
    g_pairActive = false;
    g_pairResult = PairFailure;
    ui->MatchButton->setText(TextPairFail);
    SetButtonSheet(ButtonSheet(QStringLiteral("PairFail.png")));
}

// Successive ticks show no dot, one, two, three, then none again. The fifth tick (count 4) already
// shows the plain text, so it continues at 1; going back to 0 would show it twice running.
void Match::onTextTimeupDestroy()
{
    static const char* const Dots[] = {"", ".", "..", "..."};
    switch (DotCount) {
    case 0:
    case 1:
    case 2:
    case 3:
        ui->MatchButton->setText(TextPairing + QLatin1String(Dots[DotCount]));
        ++DotCount;
        break;
    case 4:
        ui->MatchButton->setText(TextPairing);
        DotCount = 1;
        break;
    default: ++DotCount; break;
    }
}

void Match::SlotStopTimer()
{
    StatusTimer->stop();
    TextTimer->stop();
}

// The index is 1 for success and 0 for failure; other values change nothing.
void Match::SlotButtonenable(int index)
{
    if (index == 1) {
        ui->MatchButton->setText(TextPairSuccess);
        SetButtonSheet(ButtonSheet(QStringLiteral("PairSuccess.png")));
        ui->MatchButton->setEnabled(false);
    } else if (index == 0) {
        ui->MatchButton->setText(TextPairFail);
        SetButtonSheet(ButtonSheet(QStringLiteral("PairFail.png")));
    }
}

void Match::WindowClosedSet()
{
    // The close button does nothing while a pairing runs. Escape does not come through here but
    // goes to done().
    if (g_pairActive)
        return;
    // From the home page the rescan shows the newly paired mouse at once. From the
    // device pages their own USB-change callback stays registered.
    if (!OpenedOnDevicePages)
        StartUsbChanged(HomeScanCallback, ScanIntervalMs);
    UsbTimer->stop();
    StatusTimer->stop();
    TextTimer->stop();
    close();
}

void Match::HandBackSession()
{
    UsbTimer->stop();
    StatusTimer->stop();
    TextTimer->stop();
    // A pairing left behind (Escape while pairing) must neither lock the next
    // dialog's button nor keep the device session's polling switched off.
    g_pairActive = false;
    if (g_pairRestoreSession.exchange(false))
        g_sessionActive = 1;
}

// Both close() and Escape end here. The session is handed back before the base class finishes the
// dialog, so code that resumes after it sees g_sessionActive restored.
void Match::done(int result)
{
    HandBackSession();
    QDialog::done(result);
}

void Match::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("NoPair")));
    ui->textEdit->setText(LanguageText(g_langMousePair, index, QStringLiteral("DialogPairTips")));
    TextStartPair = LanguageText(g_langMousePair, index, QStringLiteral("StartPair"));
    // This also replaces the text of a running pairing; the next text tick, at most 500 ms later,
    // writes the pairing text in the new language.
    ui->MatchButton->setText(TextStartPair);
    TextPairing = LanguageText(g_langMousePair, index, QStringLiteral("Pairing"));
    TextPairFail = LanguageText(g_langMousePair, index, QStringLiteral("PairFail"));
    TextPairSuccess = LanguageText(g_langMousePair, index, QStringLiteral("PairSuccess"));
}

void Match::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
