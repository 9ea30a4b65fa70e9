// Key calibration while the mouse keeps reporting key travel from the library's report
// thread: the user starts and stops calibrations, some end by success and some by the
// time-out, and an ended calibration stays ended. Run under ThreadSanitizer (label
// `threaded`): the report thread's progress reaches the panel only on the GUI thread.

#include "tst_advanced_support.h"

#include "ReportInjector.h"

#include "pages/advanced/KeyVoice.h"

#include <QLabel>
#include <QToolButton>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

using namespace advancedtest;
using hidusb::SimBus;

namespace {

constexpr int kRounds = 40;
constexpr int kPumpsPerRound = 6;
constexpr int kLongTimeoutMs = 60000;

bool AllClear()
{
    const CalibrationState& s = g_calibrationState;
    return !s.Active && !s.LeftPressed && !s.RightPressed && !s.LeftDone && !s.RightDone;
}

// The GUI thread's answer that it has taken a batch. The call queued to it carries no data
// (a plain function): the two threads share only these counts, under a standard lock the
// thread checker sees, so that what it reports is a fault of the program, not of this hand-off.
class CatchUp {
public:
    // On the report thread: queues the answer behind the batch's reports and waits for it.
    static void Await()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const int asked = ++asked_;
        QMetaObject::invokeMethod(qApp, &CatchUp::Answer, Qt::QueuedConnection);
        answered_.wait_for(lock, std::chrono::seconds(1), [asked] { return taken_ >= asked; });
    }

private:
    static void Answer()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++taken_;
        answered_.notify_all();
    }

    static inline std::mutex mutex_;
    static inline std::condition_variable answered_;
    static inline int asked_ = 0;
    static inline int taken_ = 0;
};

} // namespace

class TstAdvancedStress : public QObject {
    Q_OBJECT
private slots:
    void endedCalibrationStaysEndedWhileReportsArrive();
};

void TstAdvancedStress::endedCalibrationStaysEndedWhileReportsArrive()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    auto* panel = advanced.Get<KeyVoice>("KeyVoiceTab");
    auto* button = advanced.In<QToolButton>("KeyVoiceTab", "toolButton");
    auto* status = advanced.In<QLabel>("KeyPairWidget", "label");
    QWidget* picture = advanced.In("KeyVoiceTab", "KeyPairWidget");
    panel->SetTimeoutForTesting(kLongTimeoutMs);

    // The first start puts the mouse into adjust mode; it stays there, so the travel
    // reports go on whether a calibration runs or not.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(SimBus::state(PageFixture::Mouse).adjustMode);
    // Both keys go down and up in turn, from the library's report thread; each batch is
    // taken by the GUI thread before the next one comes.
    ReportInjector reports([] {
        constexpr std::array<std::pair<int, int>, 6> travel = {
            {{100, 0}, {0, 0}, {0, 100}, {0, 0}, {100, 100}, {0, 0}}};
        for (const auto& [left, right] : travel)
            SimBus::keyTravel(PageFixture::Mouse, left, right);
        SimBus::waitIdle(1000);
        CatchUp::Await();
    });

    int successes = 0;
    int timeOuts = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (!g_calibrationState.Active)
            QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(g_calibrationState.Active);
        for (int i = 0; i < kPumpsPerRound; ++i)
            QCoreApplication::processEvents();

        // The calibration ends: by the user, by the time-out, or it has already
        // succeeded.
        if (!g_calibrationState.Active) {
            ++successes;
        } else if (round % 3 == 2) {
            panel->SetTimeoutForTesting(0);
            QTRY_VERIFY(!g_calibrationState.Active);
            panel->SetTimeoutForTesting(kLongTimeoutMs);
            if (status->text() == QStringLiteral("校准失败"))
                ++timeOuts;
            else
                ++successes; // a success came before the time-out
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY2(AllClear(), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(button->text(), QStringLiteral("开始校准"));

        // Reports that were under way when it ended change neither the flags nor the
        // picture.
        const QString shown = picture->styleSheet();
        for (int i = 0; i < kPumpsPerRound; ++i) {
            QCoreApplication::processEvents();
            QVERIFY2(AllClear(), qPrintable(QStringLiteral("round %1, after the end").arg(round)));
        }
        QCOMPARE(picture->styleSheet(), shown);
    }
    reports.Stop();
    QVERIFY(Settle());
    QVERIFY(AllClear());
    QVERIFY(reports.Batches() > 0);
    QVERIFY(timeOuts + successes > 0);
}

QTEST_MAIN(TstAdvancedStress)
#include "tst_advanced_stress.moc"
