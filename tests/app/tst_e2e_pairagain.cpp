// "Pair again" on the settings page of a receiver whose mouse was changed on the sensor page:
// with another mouse of the model, with the same mouse, with a pairing that fails and with the
// dialog closed before pairing. Whichever mouse answers behind the receiver afterwards is read
// before anything is sent to it, the pages show its data, and the user's next change reaches
// it alone: its whole data stays as it was but for that change.

#include "tst_e2e_support.h"
#include "tst_home_support.h"

#include "app/Match.h"
#include "pages/sensor/SensorRules.h"
#include "platform/TrayAvailability.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>

#include <cstring>

using namespace shelltest;

namespace {

const QString kReceiver = QStringLiteral("R4");
const QString kFirst = QStringLiteral("M1");
const QString kSecond = QStringLiteral("M2");

QByteArray Bytes(const FlashDataMap& image)
{
    return QByteArray(reinterpret_cast<const char*>(&image), int(sizeof image));
}

// The fields of `a` and `b` that differ, as "offset" texts, for a readable failure.
QString Differences(const FlashDataMap& a, const FlashDataMap& b)
{
    QStringList offsets;
    const QByteArray x = Bytes(a);
    const QByteArray y = Bytes(b);
    for (int i = 0; i < x.size() && offsets.size() < 12; ++i)
        if (x[i] != y[i])
            offsets << QStringLiteral("0x%1: %2 != %3").arg(i, 0, 16).arg(quint8(x[i])).arg(quint8(y[i]));
    return offsets.join(QStringLiteral(", "));
}

} // namespace

class TstE2ePairAgain : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void mouseBehindTheReceiverIsReadFirst_data();
    void mouseBehindTheReceiverIsReadFirst();

private:
    ProgramRun run_;
};

void TstE2ePairAgain::mouseBehindTheReceiverIsReadFirst_data()
{
    QTest::addColumn<QString>("paired"); // the mouse put in pairing mode; "" none
    QTest::addColumn<bool>("pair");      // the pair button pressed
    QTest::newRow("another mouse of the model") << kSecond << true;
    QTest::newRow("the same mouse") << kFirst << true;
    QTest::newRow("pairing failed") << QString() << true;
    QTest::newRow("closed before pairing") << QString() << false;
}

void TstE2ePairAgain::mouseBehindTheReceiverIsReadFirst()
{
    QFETCH(QString, paired);
    QFETCH(bool, pair);

    TestEnvironment env(TestEnvironment::ForHome());
    // Receiver and mice on the newest shipped firmware: no update dialog.
    QVERIFY(env.ResetBus(hometest::Roster({hometest::Receiver(kReceiver, 4, 1, QStringLiteral("Firmware = 0103")),
                                           hometest::Mouse(kFirst, 3, QStringLiteral("PairedTo = R4\nFirmware = 0106")),
                                           hometest::Mouse(kSecond, 4, QStringLiteral("Firmware = 0106"))},
                                          QStringLiteral("PairWindowMs = 1500"))));
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));
    PrepareUserFolders();
    // The second mouse's own data: another stage current, another rate, another lift-off.
    hidusb::SimBus::pressDpiButton(kSecond);
    hidusb::SimBus::pressDpiButton(kSecond);
    hidusb::SimBus::pressRateButton(kSecond);
    hidusb::SimBus::setFlashField(kSecond, hidusb::FlashField::LiftOff, 2);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    const FlashDataMap second = hidusb::SimBus::mouseRecord(kSecond);
    QVERIFY(second.CurrentDpiStage != hidusb::SimBus::mouseRecord(kFirst).CurrentDpiStage);
    QVERIFY(second.ReportRate != 2 && second.ReportRate != 4);

    const auto end = qScopeGuard([this] { run_.End(); });
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    QWidget* device = run_.Device();
    const auto button = [device](const QString& name) {
        return Child<QAbstractButton>(device, name.toLatin1().constData());
    };

    // The first mouse changed on the sensor page: 250 Hz and stage 3.
    run_.Show("SensorButton");
    QTest::mouseClick(button("Button250HZ"), Qt::LeftButton);
    QTest::mouseClick(button("YellowButton"), Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QTRY_COMPARE(int(hidusb::SimBus::mouseRecord(kFirst).ReportRate), 4);
    QCOMPARE(int(hidusb::SimBus::mouseRecord(kFirst).CurrentDpiStage), 3);
    const FlashDataMap first = hidusb::SimBus::mouseRecord(kFirst);

    run_.Show("FormSetting");
    const kvtest::ModalWatch pairing(
        [&](QWidget* dialog) {
            QTRY_VERIFY(dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible());
            if (pair) {
                if (!paired.isEmpty())
                    hidusb::SimBus::setMousePairingMode(paired, true);
                dialog->findChild<QPushButton*>(QStringLiteral("MatchButton"))->click();
                QTRY_COMPARE_WITH_TIMEOUT(int(g_pairResult), int(paired.isEmpty() ? PairFailure : PairSuccess), 10000);
            }
            hidusb::SimBus::clearLog();
            kvtest::ClickIn(dialog, "CloseButton");
        },
        "Match");
    QTest::mouseClick(button(QStringLiteral("pushButton_2")), Qt::LeftButton);
    QVERIFY(pairing.Done());

    // The mouse behind the receiver now, read whole and shown.
    const QString behind = paired.isEmpty() ? kFirst : paired;
    const FlashDataMap mouse = behind == kSecond ? second : first;
    AwaitMouseData();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
    QVERIFY(kvtest::Settle());
    QCOMPARE(hidusb::SimBus::state(behind).linkedReceiver, kReceiver);
    QVERIFY2(Bytes(hidusb::SimBus::mouseRecord(behind)) == Bytes(mouse),
             qPrintable(Differences(hidusb::SimBus::mouseRecord(behind), mouse)));
    run_.Show("SensorButton");
    const std::optional<int> rate = sensor::RateIndexOfCode(mouse.ReportRate);
    QVERIFY(rate);
    const QString rateButton = QStringLiteral("Button%1HZ").arg(sensor::kRates[size_t(*rate)].Hz);
    QVERIFY2(button(rateButton)->isChecked(), qPrintable(rateButton));
    const QStringList stageButtons{"BlueButton", "BrightRedButton", "RedButton", "YellowButton"};
    QVERIFY(button(stageButtons.value(mouse.CurrentDpiStage))->isChecked());

    // The next change reaches the mouse behind the receiver, and nothing else does.
    QTest::mouseClick(button("Button500HZ"), Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    FlashDataMap changed = mouse;
    changed.ReportRate = 2;
    QTRY_VERIFY2(Bytes(hidusb::SimBus::mouseRecord(behind)) == Bytes(changed),
                 qPrintable(Differences(hidusb::SimBus::mouseRecord(behind), changed)));
    if (behind == kSecond)
        QVERIFY2(Bytes(hidusb::SimBus::mouseRecord(kFirst)) == Bytes(first),
                 qPrintable(Differences(hidusb::SimBus::mouseRecord(kFirst), first)));
}

QTEST_MAIN(TstE2ePairAgain)
#include "tst_e2e_pairagain.moc"
