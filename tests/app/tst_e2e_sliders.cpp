// A press on a slider's groove whose value the mouse refuses, on every slider of the program:
// the press ends there, the handle shows the value the mouse holds and nothing more is sent,
// however long the user reads the notice. Press, notice and release come apart, as on the
// X server: the notice's own event loop runs while it is in front, the slider's repeat
// timer with it, and the button goes up over the notice.

#include "CallLog.h"
#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "platform/TrayAvailability.h"

#include <QAbstractSlider>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

using namespace shelltest;

namespace {

const QString kMouse = QStringLiteral("M1");
const QString kReceiver = QStringLiteral("R4");

// How long the user holds the notice in front, and the button after it: a held press steps
// after 500 ms and then every 50 ms.
constexpr int kHoldMs = 900;

// The panel of class `panelClass` inside `page`.
QWidget* Panel(QWidget* page, const QString& panelClass)
{
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (widget->inherits(panelClass.toLatin1().constData()))
            return widget;
    return nullptr;
}

// The calls of `function` the program made on its GUI thread, where the pages write, or
// (`fromPages` false) on the worker's thread, where a session opened again hands the mouse
// its own image.
int PageWrites(const QString& function, bool fromPages = true)
{
    const QVector<hidusb::CallLogEntry> calls = kvtest::CallsOf(function);
    return int(std::count_if(calls.begin(), calls.end(),
                             [fromPages](const hidusb::CallLogEntry& c) { return c.guiThread == fromPages; }));
}

// A point on the groove at the end away from the handle.
QPoint FarEnd(const QAbstractSlider* slider)
{
    const bool low = slider->value() - slider->minimum() < (slider->maximum() - slider->minimum()) / 2;
    if (slider->orientation() == Qt::Vertical)
        return {slider->width() / 2, low != slider->invertedAppearance() ? slider->height() - 4 : 4};
    return {low ? slider->width() - 4 : 4, slider->height() / 2};
}

} // namespace

class TstE2eSliders : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void refusedPressEnds_data();
    void refusedPressEnds();

private:
    ProgramRun run_;
};

void TstE2eSliders::refusedPressEnds_data()
{
    QTest::addColumn<QString>("navigation"); // the button that shows the slider's page
    QTest::addColumn<QString>("panel");      // the class of the slider's panel
    QTest::addColumn<QString>("slider");
    // "mouse off": the mouse does not answer; "no session": it answers, but no session takes
    // the image; "receiver refuses": the receiver refuses its light bar.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("sends"); // writes the pages handed the library for the refused press
    QTest::addColumn<int>("notices");

    QTest::newRow("angle") << "Advanced"
                           << "AngleMove"
                           << "AngleSet"
                           << "mouse off" << 0 << 1;
    QTest::newRow("touch key trigger point") << "Advanced"
                                             << "TouchKeySet"
                                             << "horizontalLight_2"
                                             << "mouse off" << 0 << 1;
    QTest::newRow("touch key vibration") << "Advanced"
                                         << "TouchKeySet"
                                         << "horizontalLight_4"
                                         << "mouse off" << 0 << 1;
    QTest::newRow("virtual centre") << "Advanced"
                                    << "VirtualPoint"
                                    << "verticalSlider"
                                    << "mouse off" << 0 << 1;
    QTest::newRow("mouse light brightness") << "LightsButton"
                                            << "MouseLight"
                                            << "horizontalLight"
                                            << "mouse off" << 0 << 1;
    QTest::newRow("DPI light brightness") << "LightsButton"
                                          << "SensorEffect"
                                          << "LightH"
                                          << "mouse off" << 0 << 1;
    QTest::newRow("mouse light speed") << "LightsButton"
                                       << "MouseLight"
                                       << "horizontalSpeed"
                                       << "mouse off" << 0 << 1;
    QTest::newRow("receiver light bar brightness") << "LightsButton"
                                                   << "ReceiveLight"
                                                   << "horizontalLight_2"
                                                   << "receiver refuses" << 1 << 0;
    QTest::newRow("receiver light bar speed") << "LightsButton"
                                              << "ReceiveLight"
                                              << "horizontalSpeed_2"
                                              << "receiver refuses" << 1 << 0;
    QTest::newRow("DPI, mouse off") << "SensorButton"
                                    << "SensorDPI"
                                    << "horizontalSliderC"
                                    << "mouse off" << 0 << 1;
    QTest::newRow("DPI, no session") << "SensorButton"
                                     << "SensorDPI"
                                     << "horizontalSliderC"
                                     << "no session" << 1 << 1;
}

void TstE2eSliders::refusedPressEnds()
{
    QFETCH(QString, navigation);
    QFETCH(QString, panel);
    QFETCH(QString, slider);
    QFETCH(QString, fault);
    QFETCH(int, sends);
    QFETCH(int, notices);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    const OfflineNotices later; // notices the answer below does not take, closed at once
    const auto end = qScopeGuard([this] {
        run_.End();
        kvtest::ClearAnswers();
    });
    hidusb::SimBus::clearLog();
    QVERIFY(run_.Start() && NoUpdateDialog(run_.Window()));
    AwaitMouseData(); // the session up with the mouse answering before the fault comes
    run_.Show(navigation.toLatin1().constData());
    auto* stack = run_.Device()->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    QWidget* holder = Panel(stack->currentWidget(), panel);
    QVERIFY(holder);
    auto* bar = holder->findChild<QAbstractSlider*>(slider);
    QVERIFY(bar);
    if (panel == QLatin1String("VirtualPoint")) {
        // The centre point switched on while the mouse answers, so that its slider takes presses.
        auto* on = holder->findChild<QToolButton*>(QStringLiteral("StraightLine_2"));
        if (!on->isChecked())
            QTest::mouseClick(on, Qt::LeftButton);
    }
    QVERIFY(bar->isEnabled());
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QVERIFY(kvtest::Settle());

    const int held = bar->value();
    const QByteArray flash = hidusb::SimBus::mouseFlash(kMouse);
    if (fault == QLatin1String("mouse off"))
        hidusb::SimBus::setPowered(kMouse, false);
    else if (fault == QLatin1String("no session"))
        UsbServer_Exit();
    else
        hidusb::SimBus::refuseReceiverWrites(kReceiver, true, false, false, false);
    hidusb::SimBus::clearLog();
    int told = 0;
    const QMetaObject::Connection counting = QObject::connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo,
                                                              [&told](int) { ++told; });
    const auto disconnect = qScopeGuard([counting] { QObject::disconnect(counting); });
    kvtest::AnswerNextActive([](SmallDialog& notice) {
        QTest::qWait(kHoldMs);                        // the user reads the notice
        QTest::mouseRelease(&notice, Qt::LeftButton); // the button goes up over it
    });

    const QPoint at = FarEnd(bar);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    if (notices == 0) {
        QTest::qWait(kHoldMs); // no notice: the user holds the button
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QCOMPARE(kvtest::PendingAnswers(), 0);
    }
    QTest::qWait(kHoldMs); // a press that did not end would go on stepping
    kvtest::ClearAnswers();

    const QString write = fault == QLatin1String("receiver refuses") ? QStringLiteral("UsbFinderC_SetDongleRGBBarMode")
                                                                     : QStringLiteral("ProtocolDataUpdate");
    QCOMPARE(PageWrites(write), sends);
    QCOMPARE(told, notices);
    QCOMPARE(later.Count(), 0);
    QVERIFY(!bar->isSliderDown());
    QCOMPARE(bar->value(), held);
    QCOMPARE(bar->sliderPosition(), held);
    QCOMPARE(hidusb::SimBus::mouseFlash(kMouse), flash);
    if (fault != QLatin1String("mouse off"))
        return;
    // The mouse back, the session opened again and the pages filled: still nothing is sent.
    hidusb::SimBus::setPowered(kMouse, true);
    QTRY_VERIFY_WITH_TIMEOUT(PageWrites(QStringLiteral("ProtocolDataUpdate"), false) > 0, 10000);
    QTest::qWait(kHoldMs); // a press left stepping would go on once the page is filled
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(PageWrites(write), sends);
    QCOMPARE(bar->value(), held);
    QCOMPARE(hidusb::SimBus::mouseFlash(kMouse), flash);
}

QTEST_MAIN(TstE2eSliders)
#include "tst_e2e_sliders.moc"
