// The pairing dialog on the simulated bus: refusal for a mouse on a cable,
// progress dots, success, failure by the receiver or by its disappearance, the
// session flag and USB-change callback it hands back, and its texts.

#include "ActiveWindow.h"
#include "tst_home_support.h"

#include "app/Match.h"
#include "app/MyToolButton.h"

#include <QTextEdit>

#include <memory>

using namespace hometest;

namespace {

// Rescans the bus and returns a copy of the entry, so it stays valid when a later scan refills the
// list. Paths end in a colon and the device name: ":R4" finds R4 but not a device whose name
// merely ends in R4. A missing device ends the whole test program through qFatal; the return after
// it is for the compiler.
DeviceAllInfo HomeEntry(const QString& device)
{
    ScanHomeDevices();
    for (const DeviceAllInfo& entry : g_homeFoundDevices)
        if (entry.Path.endsWith(QLatin1Char(':') + device))
            return entry;
    qFatal("no home entry for %s", qPrintable(device));
    return {};
}

// Counts since the log was last cleared. Open() clears it as its last step, so a test sees the
// calls made after its dialog stood ready. Each comparison adds 1 or 0.
int Calls(const QString& function)
{
    int count = 0;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog())
        count += entry.function == function;
    return count;
}

// `index` is the language, 0 (English) unless given, so tests that compare with the default need
// the dialog to be in English.
QString Text(const char* key, int index = 0)
{
    return LanguageText(g_langMousePair, index, QString::fromLatin1(key));
}

// File name of the picture in the button's style sheet: a url ending in "Setting/Pair.png" gives
// "Pair.png". The pattern needs a slash inside the brackets; without one the result is empty.
QString ButtonPicture(const QPushButton* button)
{
    static const QRegularExpression url(QStringLiteral("url\\([^)]*/([^/)]+)\\)"));
    return url.match(button->styleSheet()).captured(1);
}

} // namespace

// Each test gets a fresh environment from init() and opens its dialog through Open(). The dialog
// is shown rather than executed, so the test keeps control and lets the timers run inside the QTRY
// macros and qWait.
class MatchPairingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formStands();
    void mouseOnACableIsRefused();
    void pairingSucceeds();
    void unpluggedReceiverFails();
    void receiverReportsFailure();
    void sessionFlagAndCallbackAreHandedBack_data();
    void sessionFlagAndCallbackAreHandedBack();
    void escapeWhilePairingLeavesNothingBehind();
    void otherReportsAreIgnored();
    void textsFollowTheLanguage();
    void wiredNoticeFitsItsLabel_data();
    void wiredNoticeFitsItsLabel();
    void toolButtonAnswersOnThePress();

private:
    // A dialog for the clicked home tile `device`, shown without exec().
    void Open(const QString& device, bool fromDevicePages = false)
    {
        const DeviceAllInfo entry = HomeEntry(device);
        // The device pages have a selected device and an active session. Pairing has to suspend
        // that session and give it back afterwards.
        if (fromDevicePages) {
            SetSelectedDevice(entry);
            g_sessionActive = 1;
        }
        // The two globals a click on a home tile leaves for the dialog; they are set before the
        // dialog is built and initialised.
        g_pairFromClickedTile = true;
        g_homeClickedDevice = entry;
        // When a test opens a second dialog, the new Match is constructed before the assignment
        // destroys the old one. The old destructor therefore runs after the new constructor, but
        // before InitPairDialog().
        dialog = std::make_unique<Match>();
        dialog->InitPairDialog();
        KVTEST_SHOW_ACTIVE(dialog.get());
        button = dialog->findChild<QPushButton*>(QStringLiteral("MatchButton"));
        QVERIFY(button);
        // The first 100 ms tick shows the instructions or the refusal.
        QTRY_VERIFY(dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible()
                    || dialog->findChild<QLabel*>(QStringLiteral("label"))->isVisible());
        // Drops the calls made by the scan and by opening the dialog, so that the tests can
        // compare exact counts.
        hidusb::SimBus::clearLog();
    }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Match> dialog;
    // Borrowed from the dialog, which owns it; it dangles once the dialog is reset, until the next
    // Open().
    QPushButton* button = nullptr;
};

// M1 has no PairedTo, so R4 starts without a mouse and pairing ends well only after a test puts M1
// into pairing mode. M2 hangs on a cable for the refusal. The globals are reset because they
// outlive a single test.
void MatchPairingTest::init()
{
    env = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env->ResetBus(Roster(
        {Receiver(QStringLiteral("R4"), 4, 1), Mouse(QStringLiteral("M1"), 3), CableMouse(QStringLiteral("M2"), 2)})));
    g_sessionActive = 0;
    SetSelectedDevice(DeviceAllInfo());
    g_pairRestoreSession = false;
}

void MatchPairingTest::cleanup()
{
    // The dialog goes first, while the environment it was opened in still exists.
    dialog.reset();
    g_sessionActive = 0;
    g_pairFromClickedTile = false;
    env.reset();
}

void MatchPairingTest::formStands()
{
    Open(QStringLiteral("R4"));
    QCOMPARE(dialog->size(), QSize(458, 242));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(g_matchPictureDir, QStringLiteral("shippedpictures:Setting/"));
    QCOMPARE(g_matchTextColor, QStringLiteral("255,255,255"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), Text("StartPair"));
    QCOMPARE(ButtonPicture(button), QStringLiteral("Pair.png"));
    QCOMPARE(button->shortcut(), QKeySequence(Qt::Key_Space));
    QVERIFY(dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible());
    QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("label"))->isVisible());
}

void MatchPairingTest::mouseOnACableIsRefused()
{
    Open(QStringLiteral("M2"));
    QVERIFY(!button->isEnabled());
    QVERIFY(button->styleSheet().contains(QStringLiteral("color: rgb(0,0,0);")));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("label"))->isVisible());
    QVERIFY(!dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("label"))->text(),
             LanguageText(g_langMouseHome, 0, QStringLiteral("NoPair")));
    // Calls the slot directly, since click() on a disabled button does nothing. This shows that
    // the slot itself refuses, not just the button.
    QMetaObject::invokeMethod(dialog.get(), "on_MatchButton_clicked");
    // Longer than one 100 ms tick, so a start delayed to the next tick would be noticed too.
    QTest::qWait(150);
    QCOMPARE(Calls(QStringLiteral("UsbServerC_Start")), 0);
    QCOMPARE(int(g_pairResult), int(PairIdle));
}

void MatchPairingTest::pairingSucceeds()
{
    Open(QStringLiteral("R4"));
    button->click();
    // Checked without waiting: the click itself has to switch the state, the text and the session.
    QCOMPARE(int(g_pairResult), int(PairPairing));
    QVERIFY(g_pairActive);
    QCOMPARE(button->text(), Text("Pairing"));
    QCOMPARE(Calls(QStringLiteral("UsbServerC_Start")), 1);
    const QVector<hidusb::CallLogEntry> log = hidusb::SimBus::callLog();
    const auto enter = std::find_if(log.begin(), log.end(), [](const hidusb::CallLogEntry& e) {
        return e.function == QLatin1String("UsbServer_EnterDonglePairOnlyCid");
    });
    // Must come before the next line, which dereferences the iterator. The log keeps arguments as
    // text, hence the comparison with a string.
    QVERIFY(enter != log.end());
    QCOMPARE(enter->args, QStringLiteral("10"));

    // The dots grow every 500 ms while the receiver keeps pairing.
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("Pairing") + QStringLiteral(".."), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("Pairing") + QStringLiteral("..."), 1500);
    // After three dots the text starts again without dots. With a step every 500 ms, 1500 ms
    // leaves room for three steps.
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("Pairing"), 1500);
    QVERIFY(Calls(QStringLiteral("UsbServer_ReadDonglePairStatus")) >= 2);

    // Only now can the receiver find a mouse; doing this earlier could end the pairing before the
    // dots have gone round.
    hidusb::SimBus::setMousePairingMode(QStringLiteral("M1"), true);
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("PairSuccess"), 3000);
    QCOMPARE(int(g_pairResult), int(PairSuccess));
    QVERIFY(!g_pairActive);
    QCOMPARE(ButtonPicture(button), QStringLiteral("PairSuccess.png"));
    QVERIFY(hidusb::SimBus::state(QStringLiteral("R4")).hasPairedIdentity);
    QCOMPARE(hidusb::SimBus::state(QStringLiteral("M1")).address, QByteArray::fromHex("5A3C01"));

    // Enabled again by the next tick, but a click does nothing any more.
    QTRY_VERIFY(button->isEnabled());
    // The first click has already logged a start, so the count is compared with its value before
    // the second click, not with zero.
    const int starts = Calls(QStringLiteral("UsbServerC_Start"));
    button->click();
    QCOMPARE(Calls(QStringLiteral("UsbServerC_Start")), starts);
    QCOMPARE(button->text(), Text("PairSuccess"));

    // Closing from the home page registers the home scan again.
    dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Calls(QStringLiteral("StartUsbChanged")), 1);
}

void MatchPairingTest::unpluggedReceiverFails()
{
    Open(QStringLiteral("R4"));
    button->click();
    // The pairing is already running, so the failure has to be noticed without any report from the
    // receiver.
    QVERIFY(hidusb::SimBus::unplug(QStringLiteral("R4")));
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("PairFail"), 2500);
    QCOMPARE(int(g_pairResult), int(PairFailure));
    QVERIFY(!g_pairActive);
    QCOMPARE(ButtonPicture(button), QStringLiteral("PairFail.png"));
    // Both pairing timers stopped: the text stays and no status is asked any more.
    const int polls = Calls(QStringLiteral("UsbServer_ReadDonglePairStatus"));
    QTest::qWait(1200);
    QCOMPARE(button->text(), Text("PairFail"));
    QCOMPARE(Calls(QStringLiteral("UsbServer_ReadDonglePairStatus")), polls);
    dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    QVERIFY(!dialog->isVisible());
}

void MatchPairingTest::receiverReportsFailure()
{
    // No mouse is in pairing mode, so the receiver's shortened window runs out and it reports the
    // failure itself, while still plugged in.
    hidusb::SimBus::setPairWindow(100);
    Open(QStringLiteral("R4"));
    button->click();
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), Text("PairFail"), 2500);
    QCOMPARE(int(g_pairResult), int(PairFailure));
    QVERIFY(button->isEnabled());
    // The user may try again, which opens a new session.
    hidusb::SimBus::setPairWindow(30000);
    button->click();
    QCOMPARE(int(g_pairResult), int(PairPairing));
    // One start for each attempt: the log was last cleared in Open(), before the first click.
    QCOMPARE(Calls(QStringLiteral("UsbServerC_Start")), 2);
}

void MatchPairingTest::sessionFlagAndCallbackAreHandedBack_data()
{
    QTest::addColumn<bool>("fromDevicePages");
    QTest::newRow("from the home page") << false;
    QTest::newRow("from the device pages") << true;
}

// From the device pages the session flag goes 1, 0 on the click, and 1 again on success;
// g_pairRestoreSession remembers in between that it was set. From the home page the flag stays 0
// and nothing is remembered.
void MatchPairingTest::sessionFlagAndCallbackAreHandedBack()
{
    QFETCH(bool, fromDevicePages);
    Open(QStringLiteral("R4"), fromDevicePages);
    button->click();
    QCOMPARE(int(g_sessionActive), 0);
    QCOMPARE(bool(g_pairRestoreSession), fromDevicePages);
    hidusb::SimBus::setMousePairingMode(QStringLiteral("M1"), true);
    QTRY_COMPARE_WITH_TIMEOUT(int(g_pairResult), int(PairSuccess), 3000);
    QCOMPARE(int(g_sessionActive), fromDevicePages ? 1 : 0);
    QVERIFY(!g_pairRestoreSession);
    dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    QVERIFY(!dialog->isVisible());
    // The device pages keep their own USB-change callback.
    QCOMPARE(Calls(QStringLiteral("StartUsbChanged")), fromDevicePages ? 0 : 1);
}

void MatchPairingTest::escapeWhilePairingLeavesNothingBehind()
{
    Open(QStringLiteral("R4"), true);
    button->click();
    QVERIFY(g_pairActive);
    // The close button is refused while pairing; Escape still closes.
    dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!g_pairActive);
    // Open() set the flag to 1 and the click cleared it, so the value 1 here shows that Escape
    // gave the session back, although no result ever arrived.
    QCOMPARE(int(g_sessionActive), 1);

    // The next dialog is not locked by the abandoned pairing.
    g_sessionActive = 0;
    Open(QStringLiteral("R4"));
    QVERIFY(button->isEnabled());
    dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    QVERIFY(!dialog->isVisible());
}

// Feeds the callback by hand. The first two reports carry the paired value, but one header is a
// single byte long and the other has 9 instead of 6 as its second byte. The third has a proper
// header but says that pairing goes on. None of them may end the pairing.
void MatchPairingTest::otherReportsAreIgnored()
{
    Open(QStringLiteral("R4"));
    button->click();
    const unsigned char shortHeader[1] = {0};
    const unsigned char paired[1] = {3};
    PairResultCallback(shortHeader, 1, paired, 1);
    const unsigned char wrongType[8] = {0, 9, 0, 0, 0, 1, 0, 0};
    PairResultCallback(wrongType, 8, paired, 1);
    const unsigned char status[8] = {0, 6, 0, 0, 0, 1, 0, 0};
    const unsigned char stillPairing[1] = {1};
    PairResultCallback(status, 8, stillPairing, 1);
    QCOMPARE(int(g_pairResult), int(PairPairing));
    QVERIFY(g_pairActive);

    // Once no dialog is left, a late result of its session changes nothing.
    dialog.reset();
    g_pairResult = PairIdle;
    g_sessionActive = 0;
    // Set so that a wrongly accepted result would show: it would turn the session flag from 0 to
    // 1.
    g_pairRestoreSession = true;
    PairResultCallback(status, 8, paired, 1);
    QCOMPARE(int(g_pairResult), int(PairIdle));
    QCOMPARE(int(g_sessionActive), 0);
    g_pairRestoreSession = false;
}

void MatchPairingTest::textsFollowTheLanguage()
{
    Open(QStringLiteral("R4"));
    PostMsg::Instance()->EmitSigAllLanguage(1);
    QCOMPARE(button->text(), Text("StartPair", 1));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("label"))->text(),
             LanguageText(g_langMouseHome, 1, QStringLiteral("NoPair")));
    // Without a difference between the two languages, the comparisons above would pass even if the
    // dialog ignored the change.
    QVERIFY(Text("StartPair", 1) != Text("StartPair", 0));
    button->click();
    QCOMPARE(button->text(), Text("Pairing", 1));
    // Back to English, which the other tests expect through the default index of Text().
    PostMsg::Instance()->EmitSigAllLanguage(0);
}

void MatchPairingTest::wiredNoticeFitsItsLabel_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

// The notice for a mouse on its cable stands whole on its one line, in its own font.
void MatchPairingTest::wiredNoticeFitsItsLabel()
{
    QFETCH(int, language);
    Open(QStringLiteral("M2"));
    PostMsg::Instance()->EmitSigAllLanguage(language);
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageText(g_langMouseHome, language, QStringLiteral("NoPair")));
    QCOMPARE(label->size(), QSize(241, 16));
    QVERIFY(!label->wordWrap());
    // Measured with the label's own font and compared with the area inside its frame and margins,
    // since text beyond that would be cut off on a label that does not wrap.
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(needed <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1 needs %2 px").arg(label->text()).arg(needed)));
    PostMsg::Instance()->EmitSigAllLanguage(0);
}

// The tool button acts on the press of the left button, without waiting for the release; the right
// button neither clicks nor checks it.
void MatchPairingTest::toolButtonAnswersOnThePress()
{
    MyToolButton tool;
    tool.setCheckable(true);
    KVTEST_SHOW_ACTIVE(&tool);
    QSignalSpy clicked(&tool, &QToolButton::clicked);
    QTest::mousePress(&tool, Qt::RightButton);
    QTest::mouseRelease(&tool, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!tool.isChecked());
    QTest::mousePress(&tool, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The signal carries false although the button is checked right after the press, so a slot
    // cannot take the argument for the new state.
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QVERIFY(tool.isChecked());
    QTest::mouseRelease(&tool, Qt::LeftButton);
    QTest::mouseDClick(&tool, Qt::LeftButton);
    // Looks at the last signal only, leaving open how many a double click emits.
    QCOMPARE(clicked.last().at(0).toBool(), true);
    QVERIFY(tool.isChecked());
}

QTEST_MAIN(MatchPairingTest)
#include "tst_match_pairing.moc"
