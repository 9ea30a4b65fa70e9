// The button page owns the session's worker: its destructor ends the worker without a hang,
// also while a pass waits for one of the page's slots, and stops the USB-change callbacks.
// Device data reaching the page keeps the session loading.

#include "ButtonPageSupport.h"
#include "CallLog.h"
#include "SessionSteps.h"

#include "device/DeviceCache.h"
#include "device/DeviceScanCallback.h"
#include "device/PostMsg.h"
#include "device/Worker.h"

#include "SimBus.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <QtTest>
#include <functional>

using namespace buttontest;
using kvtest::TestEnvironment;

class ButtonLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void destructorWithoutStart();
    void destructorWhileWorkerBlocked();
    void imageKeepsSessionLoading();
    void profileReport_data();
    void profileReport();

private:
    TestEnvironment m_env{TestEnvironment::ForSession()};
    PagePtr m_page;
};

void ButtonLifecycleTest::init()
{
    m_env.UseConfig(QString());
    kvtest::ResetGlobals();
    QVERIFY(m_env.ResetBus());
    m_page = NewPage();
    hidusb::SimBus::clearLog();
}

void ButtonLifecycleTest::cleanup()
{
    m_page.reset();
    QVERIFY(!g_worker);
}

void ButtonLifecycleTest::destructorWithoutStart()
{
    QPointer<Worker> worker = g_worker;
    QVERIFY(worker);
    QElapsedTimer clock;
    clock.start();
    m_page.reset();
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(worker.isNull());
    QVERIFY(!g_worker);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("StopUsbChanged")).size(), 1);
}

// The pass waits in a blocking call for the page's slot when the page is deleted: the
// destructor's wait runs that slot, the pass ends, and nothing opens a session.
void ButtonLifecycleTest::destructorWhileWorkerBlocked()
{
    // Runs on the worker thread just before the pass posts its blocking call to the page:
    // connected first, so it runs before the page's connection blocks.
    m_page.reset();
    QSemaphore reached;
    const auto tap = QObject::connect(PostMsg::Instance(), &PostMsg::SigUpDataLightUIButton,
                                      [&reached](FlashDataMap) { reached.release(); });
    m_page = NewPage();
    FlashDataMap cached{};
    cached.KeyDebounce = 9;
    QVERIFY(WriteDeviceCache(DeviceCacheName(10, 3), cached)); // the default mouse's model
    hidusb::SimBus::setPowered(QStringLiteral("M1"), false);
    PostMsg::Instance()->EmitSigSelectMouseInfo(kvtest::IdentifiedDevice(QStringLiteral("R4")));
    DeviceScanCallback();
    g_sessionActive = 1;
    hidusb::SimBus::clearLog();

    QPointer<Worker> worker = g_worker;
    g_workerRunRequest = true;
    worker->start();
    QVERIFY(reached.tryAcquire(1, 5000));

    QElapsedTimer clock;
    clock.start();
    m_page.reset();
    QObject::disconnect(tap);
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(worker.isNull());
    QVERIFY(!g_worker);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("StopUsbChanged")).size(), 1);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("UsbServerC_Start")).size(), 0);
}

void ButtonLifecycleTest::imageKeepsSessionLoading()
{
    g_buttonPageLoaded = false;
    EmitFromReportThread([] { PostMsg::Instance()->EmitSigUpDataLightUIButton(FlashDataMap{}); });
    QVERIFY(g_buttonPageLoaded);
}

void ButtonLifecycleTest::profileReport_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("announced");
    QTest::newRow("profile report") << 4 << 2 << true << QStringList({"1", "2", "3", "4"}) << "3";
    QTest::newRow("no profile report") << 0 << 0 << false << QStringList({"1"}) << "1";
    QTest::newRow("negative count") << -1 << 0 << true << QStringList() << "";
}

void ButtonLifecycleTest::profileReport()
{
    QFETCH(int, total);
    QFETCH(int, selected);
    QFETCH(bool, enabled);
    QFETCH(QStringList, items);
    QFETCH(QString, announced);
    QSignalSpy announcements(PostMsg::Instance(), &PostMsg::SigAddConfig);
    EmitFromReportThread([=] { PostMsg::Instance()->EmitSigUpDataConfigUI(total, selected, enabled); });
    auto* profiles = Find<QComboBox>(m_page.get(), "ProjectChoose");
    QStringList shown;
    for (int i = 0; i < profiles->count(); ++i)
        shown << profiles->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(profiles->isEnabled(), enabled);
    QTRY_COMPARE(announcements.count(), 1);
    QCOMPARE(announcements.first().first().toString(), announced);
}

QTEST_MAIN(ButtonLifecycleTest)
#include "tst_buttons_lifecycle.moc"
