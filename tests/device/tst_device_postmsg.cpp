// The signal hub: its 78 signals, one sender each, and how they reach receivers:
// device data blocking-queued from other threads, everything else automatically.

#include "device/GlobalState.h"
#include "device/PostMsg.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

#include <functional>
#include <iterator>
#include <numeric>

namespace {
using Sender = std::function<void(PostMsg*)>;

// Zero-filled payload for senders whose arguments are not looked at. The test that checks image
// contents builds its own local image.
FlashDataMap s_image{};
DeviceAllInfo s_info;

// The position in this table is the signal's index within PostMsg, counted from 0. The bare 44 and
// 57 in later tests are such positions: SigForm and SigAllLanguage.
const char* const kSignalNames[] = {
    "SigChangeMainDialog",
    "SigChangeSize",
    "SigUpDataConfigUI",
    "SigUpDataLightUIButton",
    "SigUpDataLightLight",
    "SigUpDataLightSensor",
    "SigUpDataLightUIA",
    "SigUpDataSensorUIB",
    "SigUpDataButtonUIC",
    "SigButtonToMacro",
    "SigSelectMouseInfo",
    "SigMouseOffLineo",
    "SigMainPageChange",
    "SigSecondPageChange",
    "SigUpPageLight",
    "SigAddMacroButton",
    "SigDeleteMacroButton",
    "SigMacroDownLoadData",
    "SigUpDataMacro",
    "SigUpDataParam",
    "SigUpDataReportRate",
    "SigUpDataDPI",
    "SigUpDataDPILed",
    "SigTimerStop",
    "SigButtonEnable",
    "SigLabelText",
    "SigLabelTextB",
    "SigCloseUpdate",
    "SigProgress",
    "SigBattery",
    "SigAutoRepair",
    "SigAutoRepairProgress",
    "SigChangeLanguage",
    "SigLanguageSameA",
    "SigLanguageSameB",
    "SigCloseOffOnline",
    "SigSetMacroPage",
    "SigStartRecord",
    "SigUpDateButton",
    "SigMacroRename",
    "SigSetver",
    "SigCloseProgress",
    "SigRGBValue",
    "SigLongRangeMode",
    "SigForm",
    "SigFormB",
    "SigEnterKey",
    "SigFormReset",
    "SigHideModel",
    "SigContinue",
    "SigMouseIndex",
    "SigUpdateStart",
    "SigCheckUpdate",
    "SigRepairCheckUpdate",
    "SigSetNewVer",
    "SigLightToFrom",
    "SigButtonCheck",
    "SigAllLanguage",
    "SigUpdateFrame",
    "SigAddSensor",
    "SigAddReport",
    "SigAddLOD",
    "SigDebunce",
    "SigAddConfig",
    "SigAddVer",
    "SigAddUpdate",
    "Sig20KOpen",
    "SigtVis",
    "SigIsUsb",
    "SigSleep",
    "SigFireOpen",
    "SigTouchkey",
    "SigPairKey",
    "SigReadYValue",
    "SigAutoLan",
    "SigUpDataDebunce",
    "SigUpDataLOD",
    "SigUpData20K",
};

// One call per signal, in declaration order.
QVector<Sender> senders()
{
    // Entry k must call the sender of signal k, because the tests pair calls[i] with the signal at
    // methodOffset() + i. Where a sender takes a number or text, the argument mostly repeats that
    // index (17 and "s17" for entry 17), which helps to keep the list in step when a signal is
    // added.
    return {
        [](PostMsg* hub) { hub->EmitSigChangeMainDialog(0); },
        [](PostMsg* hub) { hub->EmitSigChangeSize(1); },
        [](PostMsg* hub) { hub->EmitSigUpDataConfigUI(2, 2, true); },
        [](PostMsg* hub) { hub->EmitSigUpDataLightUIButton(s_image); },
        [](PostMsg* hub) { hub->EmitSigUpDataLightLight(s_image); },
        [](PostMsg* hub) { hub->EmitSigUpDataLightSensor(s_image); },
        [](PostMsg* hub) { hub->EmitSigUpDataLightUIA(s_image); },
        [](PostMsg* hub) { hub->EmitSigUpDataSensorUIB(s_image); },
        [](PostMsg* hub) { hub->EmitSigUpDataButtonUIC(s_image); },
        [](PostMsg* hub) { hub->EmitSigButtonToMacro(s_image, 9); },
        [](PostMsg* hub) { hub->EmitSigSelectMouseInfo(s_info); },
        [](PostMsg* hub) { hub->EmitSigMouseOffLineo(11); },
        [](PostMsg* hub) { hub->EmitSigMainPageChange(); },
        [](PostMsg* hub) { hub->EmitSigSecondPageChange(); },
        [](PostMsg* hub) { hub->EmitSigUpPageLight(); },
        [](PostMsg* hub) { hub->EmitSigAddMacroButton(); },
        [](PostMsg* hub) { hub->EmitSigDeleteMacroButton(QStringLiteral("s16")); },
        [](PostMsg* hub) { hub->EmitSigMacroDownLoadData(QStringLiteral("s17"), 17); },
        [](PostMsg* hub) { hub->EmitSigUpDataMacro(QStringLiteral("s18"), 18); },
        [](PostMsg* hub) { hub->EmitSigUpDataParam(19); },
        [](PostMsg* hub) { hub->EmitSigUpDataReportRate(20); },
        [](PostMsg* hub) { hub->EmitSigUpDataDPI(21); },
        [](PostMsg* hub) { hub->EmitSigUpDataDPILed(s_image); },
        [](PostMsg* hub) { hub->EmitSigTimerStop(); },
        [](PostMsg* hub) { hub->EmitSigButtonEnable(24); },
        [](PostMsg* hub) { hub->EmitSigLabelText(25, QStringLiteral("s25")); },
        [](PostMsg* hub) { hub->EmitSigLabelTextB(QStringLiteral("s26"), QStringLiteral("s26")); },
        [](PostMsg* hub) { hub->EmitSigCloseUpdate(); },
        [](PostMsg* hub) { hub->EmitSigProgress(28, 28); },
        [](PostMsg* hub) { hub->EmitSigBattery(true, 29, true); },
        [](PostMsg* hub) { hub->EmitSigAutoRepair(30); },
        [](PostMsg* hub) { hub->EmitSigAutoRepairProgress(31); },
        [](PostMsg* hub) { hub->EmitSigChangeLanguage(32); },
        [](PostMsg* hub) { hub->EmitSigLanguageSameA(33); },
        [](PostMsg* hub) { hub->EmitSigLanguageSameB(34); },
        [](PostMsg* hub) { hub->EmitSigCloseOffOnline(); },
        [](PostMsg* hub) { hub->EmitSigSetMacroPage(); },
        [](PostMsg* hub) { hub->EmitSigStartRecord(37); },
        [](PostMsg* hub) { hub->EmitSigUpDateButton(true); },
        [](PostMsg* hub) { hub->EmitSigMacroRename(QStringLiteral("s39"), QStringLiteral("s39")); },
        [](PostMsg* hub) { hub->EmitSigSetver(40); },
        [](PostMsg* hub) { hub->EmitSigCloseProgress(); },
        [](PostMsg* hub) { hub->EmitSigRGBValue(g_dongleRgb); },
        [](PostMsg* hub) { hub->EmitSigLongRangeMode(true); },
        [](PostMsg* hub) { hub->EmitSigForm(); },
        [](PostMsg* hub) { hub->EmitSigFormB(); },
        [](PostMsg* hub) { hub->EmitSigEnterKey(); },
        [](PostMsg* hub) { hub->EmitSigFormReset(); },
        [](PostMsg* hub) { hub->EmitSigHideModel(48); },
        [](PostMsg* hub) { hub->EmitSigContinue(49); },
        [](PostMsg* hub) { hub->EmitSigMouseIndex(50); },
        [](PostMsg* hub) { hub->EmitSigUpdateStart(); },
        [](PostMsg* hub) { hub->EmitSigCheckUpdate(); },
        [](PostMsg* hub) { hub->EmitSigRepairCheckUpdate(); },
        [](PostMsg* hub) { hub->EmitSigSetNewVer(); },
        [](PostMsg* hub) { hub->EmitSigLightToFrom(55); },
        [](PostMsg* hub) { hub->EmitSigButtonCheck(); },
        [](PostMsg* hub) { hub->EmitSigAllLanguage(57); },
        [](PostMsg* hub) { hub->EmitSigUpdateFrame(true); },
        [](PostMsg* hub) { hub->EmitSigAddSensor(59); },
        [](PostMsg* hub) { hub->EmitSigAddReport(60); },
        [](PostMsg* hub) { hub->EmitSigAddLOD(QStringLiteral("s61")); },
        [](PostMsg* hub) { hub->EmitSigDebunce(QStringLiteral("s62")); },
        [](PostMsg* hub) { hub->EmitSigAddConfig(QStringLiteral("s63")); },
        [](PostMsg* hub) { hub->EmitSigAddVer(64, QStringLiteral("s64")); },
        [](PostMsg* hub) { hub->EmitSigAddUpdate(65, true); },
        [](PostMsg* hub) { hub->EmitSig20KOpen(true); },
        [](PostMsg* hub) { hub->EmitSigtVis(67); },
        [](PostMsg* hub) { hub->EmitSigIsUsb(true, true); },
        [](PostMsg* hub) { hub->EmitSigSleep(69); },
        [](PostMsg* hub) { hub->EmitSigFireOpen(70); },
        [](PostMsg* hub) { hub->EmitSigTouchkey(); },
        [](PostMsg* hub) { hub->EmitSigPairKey(72, 72); },
        [](PostMsg* hub) { hub->EmitSigReadYValue(); },
        [](PostMsg* hub) { hub->EmitSigAutoLan(); },
        [](PostMsg* hub) { hub->EmitSigUpDataDebunce(75); },
        [](PostMsg* hub) { hub->EmitSigUpDataLOD(76); },
        [](PostMsg* hub) { hub->EmitSigUpData20K(77); },
    };
}

// True when the calling thread is the one the application object lives in.
bool onGuiThread()
{
    return QThread::currentThread() == qApp->thread();
}

// Runs `body` on a new thread and lets the GUI thread's event loop run until it ends.
bool runOnOtherThread(const std::function<void()>& body)
{
    // The callers' lambdas capture locals by reference. That works because this function normally
    // returns only after the body has ended.
    QScopedPointer<QThread> thread(QThread::create(body));
    thread->start();
    QElapsedTimer clock;
    clock.start();
    // wait(1) gives up after one millisecond while the thread still runs, and then pending events
    // are processed. This turn of the event loop is what lets slots of blocking-queued signals run
    // here; with a plain wait() the emitter and this thread would wait for each other.
    while (!thread->wait(1)) {
        QCoreApplication::processEvents();
        if (clock.elapsed() > 10000)
            return false;
    }
    return true;
}
} // namespace

// Records which hub signal reached it, in which thread.
class Counter : public QObject {
    Q_OBJECT
public:
    // The log and its mutex stay the caller's and must outlive the counter. Without a log the
    // counter only fills indexes and allOnGui.
    explicit Counter(QString name, QStringList* log = nullptr, QMutex* logMutex = nullptr)
        : m_name(std::move(name))
        , m_log(log)
        , m_logMutex(logMutex)
    {
    }
    // One entry per call, in call order. It has no lock of its own, so read it only once the
    // emitting thread has finished or from the thread the slot runs in.
    QVector<int> indexes;
    bool allOnGui = true;

public slots:
    void hit()
    {
        // senderSignalIndex() counts inherited QObject methods too; taking off methodOffset()
        // gives the position in kSignalNames, for example 44 for SigForm. Qt gives a valid index
        // only inside a slot called by a signal, and for a direct connection only in the
        // receiver's own thread.
        indexes.append(senderSignalIndex() - PostMsg::staticMetaObject.methodOffset());
        // Once false it stays false, so one call in the wrong thread is enough to fail the check.
        allOnGui = allOnGui && onGuiThread();
        if (m_log) {
            // The emitting thread appends to the same log, hence the shared mutex.
            QMutexLocker locker(m_logMutex);
            m_log->append(m_name);
        }
    }

private:
    QString m_name;
    QStringList* m_log;
    QMutex* m_logMutex;
};

// A page-like receiver with typed slots.
class PageReceiver : public QObject {
    Q_OBJECT
public:
    QVector<int> seenRates;
    QVector<DongleRGB*> seenRecords;
    QVector<bool> onGui;
    QString lastText;
    // -1 means that SlotLabelText has not run yet; otherSignalsConnectAutomatically relies on it.
    int lastIndex = -1;

public slots:
    // Takes the image by value and then spoils its copy. If receivers shared one image, the next
    // one would record 99 instead of the emitted rate.
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap)
    {
        seenRates.append(DataMap.ReportRate);
        onGui.append(onGuiThread());
        DataMap.ReportRate = 99; // only this receiver's copy
    }
    // Takes the record by pointer, so the increment stays visible to the emitter and to later
    // receivers.
    void SlotRGBValue(DongleRGB* Rgb)
    {
        seenRecords.append(Rgb);
        onGui.append(onGuiThread());
        ++Rgb->Mode; // the shared record: later receivers see it
    }
    void SlotLabelText(int index, QString Text)
    {
        lastIndex = index;
        lastText = Text;
        onGui.append(onGuiThread());
    }
};

// Qt Test runs the slots in the order they are declared. instanceIsOneHub has to stay first, since
// it expects that no hub has been made yet; the others share the hub it creates. Receivers are
// locals, so their connections end with each test.
class TstDevicePostMsg : public QObject {
    Q_OBJECT
private slots:
    void instanceIsOneHub();
    void seventyEightSignalsInOrder();
    void everySenderEmitsItsSignalOnce();
    void deviceDataSignalsAreTheBlockingOnes();
    void blockingReceiversRunInOrderBeforeEmitterContinues();
    void imageAndRecordArgumentsReachEveryReceiver();
    void otherSignalsConnectAutomatically();
    void blockingSignalOnGuiThreadIsRefused();
    void clearInstanceStartsAFreshHub();
};

void TstDevicePostMsg::instanceIsOneHub()
{
    // Holds only before the first call of Instance() in this process.
    QVERIFY(!g_postMsg);
    PostMsg* hub = PostMsg::Instance();
    QVERIFY(hub);
    QCOMPARE(PostMsg::Instance(), hub);
    QCOMPARE(g_postMsg, hub);
    // The hub must live in the GUI thread, although its senders are mostly called from others in
    // these tests.
    QCOMPARE(hub->thread(), qApp->thread());
    QVERIFY(!hub->parent());
}

void TstDevicePostMsg::seventyEightSignalsInOrder()
{
    const QMetaObject& meta = PostMsg::staticMetaObject;
    // methodOffset() leaves out what QObject brings. As the difference counts slots and invokable
    // methods too, 78 also means that the hub declares nothing but signals.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 78);
    QCOMPARE(int(std::size(kSignalNames)), 78);
    for (int i = 0; i < 78; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.name(), QByteArray(kSignalNames[i]));
    }
    // Equal numbers mean that the hub adds no property of its own.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    // Spot checks of argument types at positions 3, 42 and 29, since the loop above compares names
    // only.
    QCOMPARE(meta.method(meta.methodOffset() + 3).methodSignature(),
             QByteArray("SigUpDataLightUIButton(FlashDataMap)"));
    QCOMPARE(meta.method(meta.methodOffset() + 42).methodSignature(), QByteArray("SigRGBValue(DongleRGB*)"));
    QCOMPARE(meta.method(meta.methodOffset() + 29).methodSignature(), QByteArray("SigBattery(bool,int,bool)"));
}

// Sender k emits signal k, once, and nothing else.
void TstDevicePostMsg::everySenderEmitsItsSignalOnce()
{
    // The position in this list is the sender's number and is compared with the signal index
    // below.
    const QVector<Sender> calls = senders();
    QCOMPARE(calls.size(), 78);
    QVector<int> indexes;
    // Runs off the GUI thread because the hub refuses its blocking signals there. The counter is
    // created inside the body so that it lives in the emitting thread, which senderSignalIndex()
    // needs with direct connections.
    QVERIFY(runOnOtherThread([&] {
        Counter counter(QStringLiteral("all"));
        PostMsg* hub = PostMsg::Instance();
        // Signals are picked by index here, so the slot too has to be given as a QMetaMethod.
        const QMetaMethod hit = counter.metaObject()->method(counter.metaObject()->indexOfSlot("hit()"));
        const QMetaObject& meta = PostMsg::staticMetaObject;
        QVector<QMetaObject::Connection> connections;
        // The direct type is forced for all signals, the blocking ones included, so each hit is
        // recorded before its sender returns and the order of indexes is the order of the calls.
        for (int i = 0; i < 78; ++i)
            connections.append(
                QObject::connect(hub, meta.method(meta.methodOffset() + i), &counter, hit, Qt::DirectConnection));
        for (const Sender& call : calls)
            call(hub);
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        indexes = counter.indexes;
    }));
    // Expected is 0, 1, ... 77. One comparison thus finds a missing signal, a doubled one and two
    // senders that are swapped.
    QVector<int> expected(78);
    std::iota(expected.begin(), expected.end(), 0);
    QCOMPARE(indexes, expected);
}

void TstDevicePostMsg::deviceDataSignalsAreTheBlockingOnes()
{
    // Listed in declaration order, because the loop below collects the names by rising method
    // index.
    const QStringList expected{"SigUpDataConfigUI",
                               "SigUpDataLightUIButton",
                               "SigUpDataLightLight",
                               "SigUpDataLightSensor",
                               "SigUpDataReportRate",
                               "SigUpDataDPI",
                               "SigUpDataDPILed",
                               "SigBattery",
                               "SigRGBValue",
                               "SigLongRangeMode",
                               "SigForm",
                               "SigFormReset",
                               "SigUpDataDebunce",
                               "SigUpDataLOD",
                               "SigUpData20K"};
    const QMetaObject& meta = PostMsg::staticMetaObject;
    QStringList blocking;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        const bool isBlocking = PostMsg::IsBlockingSignal(method);
        // The two functions must agree: a signal is connected blocking-queued exactly when
        // IsBlockingSignal says so, and automatically otherwise.
        QCOMPARE(PostMsg::ConnectionTypeFor(method), isBlocking ? Qt::BlockingQueuedConnection : Qt::AutoConnection);
        if (isBlocking)
            blocking.append(QString::fromLatin1(method.name()));
    }
    QCOMPARE(blocking, expected);
    // A signal of another class must not count as one of the hub's blocking signals.
    QVERIFY(!PostMsg::IsBlockingSignal(QMetaMethod::fromSignal(&QObject::destroyed)));
}

// For each device-data signal emitted off the GUI thread: three receivers run on the
// GUI thread, in the order they connected, all before the sender returns.
void TstDevicePostMsg::blockingReceiversRunInOrderBeforeEmitterContinues()
{
    const QVector<Sender> calls = senders();
    const QMetaObject& meta = PostMsg::staticMetaObject;
    for (int i = 0; i < 78; ++i) {
        const QMetaMethod signal = meta.method(meta.methodOffset() + i);
        // Only the device-data signals go on, 15 of the 78 by the list in the test above.
        if (!PostMsg::IsBlockingSignal(signal))
            continue;
        // Declared before the counters, so log and mutex are destroyed after them. All are new in
        // each round, and the end of the counters drops their connections before the next signal
        // is tried.
        QStringList log;
        QMutex logMutex;
        Counter first(QStringLiteral("first"), &log, &logMutex);
        Counter second(QStringLiteral("second"), &log, &logMutex);
        Counter third(QStringLiteral("third"), &log, &logMutex);
        for (Counter* receiver : {&first, &second, &third}) {
            const QMetaMethod hit = receiver->metaObject()->method(receiver->metaObject()->indexOfSlot("hit()"));
            // Uses the type the hub itself names for the signal, so the test follows the hub's
            // rule instead of assuming one.
            QVERIFY(QObject::connect(PostMsg::Instance(), signal, receiver, hit, PostMsg::ConnectionTypeFor(signal)));
        }
        // The emitter writes its own entry once the sender has returned. With a merely queued
        // connection "emitter" could land in the log ahead of the receivers.
        QVERIFY(runOnOtherThread([&] {
            calls[i](PostMsg::Instance());
            QMutexLocker locker(&logMutex);
            log.append(QStringLiteral("emitter"));
        }));
        // Checks two rules at once: the receivers run in the order they connected, and the emitter
        // comes last.
        QCOMPARE(log, QStringList({"first", "second", "third", "emitter"}));
        QVERIFY2(first.allOnGui && second.allOnGui && third.allOnGui, signal.name());
    }
}

// Typed connections as pages make them: each receiver gets the emitter's image as
// its own copy; the receiver colour record arrives as the one shared pointer.
void TstDevicePostMsg::imageAndRecordArgumentsReachEveryReceiver()
{
    PageReceiver advanced;
    PageReceiver sensor;
    // No connection type is passed; Connect has to choose the blocking one for these signals by
    // itself.
    PostMsg::Connect(&PostMsg::SigUpDataLightSensor, &advanced, &PageReceiver::SlotUpDataSenSorUISensor);
    PostMsg::Connect(&PostMsg::SigUpDataLightSensor, &sensor, &PageReceiver::SlotUpDataSenSorUISensor);
    PostMsg::Connect(&PostMsg::SigRGBValue, &advanced, &PageReceiver::SlotRGBValue);
    PostMsg::Connect(&PostMsg::SigRGBValue, &sensor, &PageReceiver::SlotRGBValue);

    // Known start for the count below: each of the two receivers adds 1, so Mode must end at 3.
    g_dongleRgb->Mode = 1;
    int rateAfterEmit = -1;
    QVERIFY(runOnOtherThread([&] {
        FlashDataMap local{};
        local.ReportRate = 8;
        PostMsg::Instance()->EmitSigUpDataLightSensor(local);
        // Read after both receivers have set their copies to 99; it must still be 8.
        rateAfterEmit = local.ReportRate;
        PostMsg::Instance()->EmitSigRGBValue(g_dongleRgb);
    }));
    // The second receiver sees 8 although the first has already changed its copy. One entry in
    // each list also shows that no receiver was called twice.
    QCOMPARE(advanced.seenRates, QVector<int>{8});
    QCOMPARE(sensor.seenRates, QVector<int>{8});
    QCOMPARE(rateAfterEmit, 8);
    QCOMPARE(advanced.seenRecords, QVector<DongleRGB*>{g_dongleRgb});
    QCOMPARE(sensor.seenRecords, QVector<DongleRGB*>{g_dongleRgb});
    QCOMPARE(int(g_dongleRgb->Mode), 3);
    QVERIFY(!advanced.onGui.contains(false) && !sensor.onGui.contains(false));
    // The record is global, so it is set to 0 for whatever runs next.
    g_dongleRgb->Mode = 0;
}

// An automatic signal from another thread is queued to the GUI thread with its
// arguments; on the GUI thread it runs at once.
void TstDevicePostMsg::otherSignalsConnectAutomatically()
{
    PageReceiver settings;
    PostMsg::Connect(&PostMsg::SigLabelText, &settings, &PageReceiver::SlotLabelText);
    // Starts as true, so the check below passes only if the thread body really ran and found the
    // slot not yet called.
    bool ranBeforeReturn = true;
    // The GUI thread takes no events while the other thread emits and looks: a queued call can
    // run only after it, and one that ran at once shows.
    const QScopedPointer<QThread> thread(QThread::create([&] {
        PostMsg::Instance()->EmitSigLabelText(7, QStringLiteral("v1.05"));
        // lastIndex is still -1 as long as SlotLabelText has not run.
        ranBeforeReturn = settings.lastIndex != -1;
    }));
    thread->start();
    // A plain wait rather than runOnOtherThread, whose event processing could deliver the queued
    // call while the emitter is still looking.
    QVERIFY(thread->wait(10000));
    QVERIFY(!ranBeforeReturn);
    // The call is still in the event queue here; QTRY_COMPARE runs the event loop until the value
    // arrives or its time is up.
    QTRY_COMPARE(settings.lastIndex, 7);
    QCOMPARE(settings.lastText, QStringLiteral("v1.05"));
    QCOMPARE(settings.onGui, QVector<bool>{true});

    // Emitter and receiver now share a thread, so the automatic connection calls the slot directly
    // and the values can be compared without waiting for events.
    PostMsg::Instance()->EmitSigLabelText(8, QStringLiteral("v1.06"));
    QCOMPARE(settings.lastIndex, 8);
    QCOMPARE(settings.lastText, QStringLiteral("v1.06"));
}

// A blocking signal sent on the GUI thread would wait for itself: it is refused.
void TstDevicePostMsg::blockingSignalOnGuiThreadIsRefused()
{
    Counter page(QStringLiteral("page"));
    PostMsg::Connect(&PostMsg::SigForm, &page, &Counter::hit);
    // Has to be set before the emit. Qt Test also fails the test if the announced message never
    // comes, so this checks that the refusal is reported.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("SigForm.*off the GUI thread"));
    PostMsg::Instance()->EmitSigForm();
    QVERIFY(page.indexes.isEmpty());
    // The same connection works from another thread, which shows that the refusal above was due to
    // the calling thread and not to a missing connection.
    QVERIFY(runOnOtherThread([] { PostMsg::Instance()->EmitSigForm(); }));
    // 44 is the position of SigForm in kSignalNames; the single entry means that the refused emit
    // was not delivered later.
    QCOMPARE(page.indexes, QVector<int>{44});
}

void TstDevicePostMsg::clearInstanceStartsAFreshHub()
{
    // Kept because ClearInstance only lets go of the hub here: the old object is used again below
    // and put back at the end.
    PostMsg* first = PostMsg::Instance();
    Counter page(QStringLiteral("page"));
    PostMsg::Connect(&PostMsg::SigAllLanguage, &page, &Counter::hit);
    PostMsg::ClearInstance();
    QVERIFY(!g_postMsg);
    PostMsg* second = PostMsg::Instance();
    // A dependable comparison, since the first hub still exists and its address cannot have been
    // reused.
    QVERIFY(second != first);
    second->EmitSigAllLanguage(1);
    // Connections belong to the hub they were made on; the new hub starts with none, so the page
    // hears nothing from it.
    QVERIFY(page.indexes.isEmpty());
    // The old hub still reaches its receiver. SigAllLanguage is not a blocking signal, so on the
    // GUI thread the slot runs at once and 57 is there right after the call.
    first->EmitSigAllLanguage(1);
    QCOMPARE(page.indexes, QVector<int>{57});
    // Removes the extra hub, then makes the first one current again, so that Instance() finds the
    // hub the earlier tests used.
    delete second;
    g_postMsg = first;
}

// Creates the application object that qApp, the thread checks and the event processing above
// depend on.
QTEST_MAIN(TstDevicePostMsg)
#include "tst_device_postmsg.moc"
