// A copy of the mouse's data handed to a page before a change the user made: the report thread
// takes the copy as it sends it, and the user's click is taken in before the page takes the
// copy. The page ends showing what the mouse was sent, on the sensor and the advanced page,
// for a whole image read at a wake and for a field the mouse reported by itself; with no click
// in between, the page shows the mouse's data as read.

#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "pages/sensor/SensorRules.h"
#include "platform/TrayAvailability.h"

#include <QAbstractButton>
#include <QScopeGuard>

#include <atomic>
#include <functional>

using namespace shelltest;

namespace {

const QString kMouse = QStringLiteral("M1");

// Clicks `button` on the GUI thread the next time the report thread sends `signal`, after it
// took its copy and before any page takes it. Made before the program starts, its connection
// comes first among the signal's receivers.
class ClickBeforePagesTake : public QObject {
public:
    template <typename Signal>
    explicit ClickBeforePagesTake(Signal signal)
    {
        QObject::connect(
            PostMsg::Instance(), signal, this, [this] { Spring(); }, Qt::DirectConnection);
    }
    void Arm(QAbstractButton* button)
    {
        button_ = button;
        armed_ = true;
    }
    bool Sprung() const { return sprung_; }

private:
    // On the report thread: the GUI thread takes the click in while the report thread waits.
    // The cached image the worker shows while the mouse is not back yet is no read of it.
    void Spring()
    {
        if (TakenImage::OfDeviceSignal() == ImageSource::Cached || !armed_.exchange(false))
            return;
        QMetaObject::invokeMethod(
            qApp, [this] { QTest::mouseClick(button_, Qt::LeftButton); }, Qt::BlockingQueuedConnection);
        sprung_ = true;
    }

    QAbstractButton* button_ = nullptr;
    std::atomic<bool> armed_{false};
    std::atomic<bool> sprung_{false};
};

} // namespace

class TstE2ePageCopies : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void pageShowsWhatTheMouseWasSent_data();
    void pageShowsWhatTheMouseWasSent();

private:
    ProgramRun run_;
};

void TstE2ePageCopies::pageShowsWhatTheMouseWasSent_data()
{
    QTest::addColumn<QString>("navigation"); // the button that shows the page
    QTest::addColumn<QString>("handed");  // what the report thread hands out: "image" or "keys" at a wake, or a field
    QTest::addColumn<QString>("clicked"); // the button clicked before the page takes it; "" none
    QTest::addColumn<int>("offset");      // the image field that button stands for
    QTest::addColumn<int>("value");       // its value on the mouse at the end; -1: the mouse's own

    const int rate = int(offsetof(FlashDataMap, ReportRate));
    const int stage = int(offsetof(FlashDataMap, CurrentDpiStage));
    const int fps = int(offsetof(FlashDataMap, Fps20K));
    QTest::newRow("report rate at a wake") << "SensorButton"
                                           << "image"
                                           << "Button500HZ" << rate << 2;
    QTest::newRow("DPI stage at a wake") << "SensorButton"
                                         << "image"
                                         << "RedButton" << stage << 2;
    QTest::newRow("20K at a wake") << "Advanced"
                                   << "image"
                                   << "KFPS" << fps << 1;
    QTest::newRow("wake, no click") << "SensorButton"
                                    << "image"
                                    << "" << rate << -1;
    QTest::newRow("stage the mouse reported") << "SensorButton"
                                              << "stage"
                                              << "BlueButton" << stage << 0;
    QTest::newRow("rate the mouse reported") << "SensorButton"
                                             << "rate"
                                             << "Button500HZ" << rate << 2;
    QTest::newRow("stage the mouse reported, no click") << "SensorButton"
                                                        << "stage"
                                                        << "" << stage << -1;
    QTest::newRow("rate the mouse reported, no click") << "SensorButton"
                                                       << "rate"
                                                       << "" << rate << -1;
    // The right key's row chosen on the button page, then its middle-button function.
    const int rightKey = int(offsetof(FlashDataMap, KeyAssignments) + sizeof(KeyAssignment) + 1);
    QTest::newRow("key at a wake") << "ButtonMain"
                                   << "keys"
                                   << "MidKey" << rightKey << 4;
    QTest::newRow("keys at a wake, no click") << "ButtonMain"
                                              << "keys"
                                              << "" << rightKey << -1;
}

void TstE2ePageCopies::pageShowsWhatTheMouseWasSent()
{
    QFETCH(QString, navigation);
    QFETCH(QString, handed);
    QFETCH(QString, clicked);
    QFETCH(int, offset);
    QFETCH(int, value);

    ClickBeforePagesTake onImage(&PostMsg::SigUpDataLightSensor);
    ClickBeforePagesTake onKeys(&PostMsg::SigUpDataLightUIButton);
    ClickBeforePagesTake onStage(&PostMsg::SigUpDataDPI);
    ClickBeforePagesTake onRate(&PostMsg::SigUpDataReportRate);
    ClickBeforePagesTake& trap = handed == "image"   ? onImage
                                 : handed == "keys"  ? onKeys
                                 : handed == "stage" ? onStage
                                                     : onRate;
    const bool wake = handed == "image" || handed == "keys";
    // Each row on a bus of its own: the mouse as it leaves the factory.
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const auto end = qScopeGuard([this] { run_.End(); });
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    run_.Show(navigation.toLatin1().constData());
    QWidget* page = run_.Device();
    const auto button = [page](const QString& name) {
        auto* found = page->findChild<QAbstractButton*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    };
    const auto byteAt = [offset](const FlashDataMap& image) {
        return int(reinterpret_cast<const quint8*>(&image)[offset]);
    };

    const FlashDataMap before = hidusb::SimBus::mouseRecord(kMouse);
    QString rowBefore;
    if (handed == "keys") {
        QTest::mouseClick(button(QStringLiteral("RightKey")), Qt::LeftButton);
        QVERIFY(kvtest::Settle());
        rowBefore = button(QStringLiteral("RightKey"))->text();
    }
    if (!clicked.isEmpty()) {
        QVERIFY(button(clicked)->isVisible() && button(clicked)->isEnabled());
        trap.Arm(button(clicked));
    }
    hidusb::SimBus::clearLog();
    if (wake) {
        hidusb::SimBus::setPowered(kMouse, false);
        QVERIFY(kvtest::Settle());
        hidusb::SimBus::setPowered(kMouse, true);
        AwaitMouseData();
    } else {
        if (handed == "stage")
            hidusb::SimBus::pressDpiButton(kMouse);
        else
            hidusb::SimBus::pressRateButton(kMouse);
        QTRY_VERIFY_WITH_TIMEOUT(trap.Sprung() || byteAt(hidusb::SimBus::mouseRecord(kMouse)) != byteAt(before), 10000);
    }
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());
    QCOMPARE(trap.Sprung(), !clicked.isEmpty());

    const int held = byteAt(hidusb::SimBus::mouseRecord(kMouse));
    if (value >= 0)
        QCOMPARE(held, value);
    else if (wake)
        QCOMPARE(held, byteAt(before));
    // The page shows what the mouse holds.
    if (handed == "keys") {
        QCOMPARE(button(QStringLiteral("RightKey"))->text(), clicked.isEmpty() ? rowBefore : button(clicked)->text());
    } else if (offset == int(offsetof(FlashDataMap, Fps20K))) {
        QCOMPARE(button(QStringLiteral("KFPS"))->isChecked(), held != 0);
    } else if (offset == int(offsetof(FlashDataMap, ReportRate))) {
        const std::optional<int> index = sensor::RateIndexOfCode(held);
        QVERIFY(index);
        QVERIFY2(button(QStringLiteral("Button%1HZ").arg(sensor::kRates[size_t(*index)].Hz))->isChecked(),
                 qPrintable(QStringLiteral("rate code %1 is not shown").arg(held)));
    } else {
        const QStringList stages{"BlueButton", "BrightRedButton", "RedButton", "YellowButton"};
        QVERIFY2(button(stages.value(held))->isChecked(),
                 qPrintable(QStringLiteral("stage %1 is not shown").arg(held)));
    }
}

QTEST_MAIN(TstE2ePageCopies)
#include "tst_e2e_pagecopies.moc"
