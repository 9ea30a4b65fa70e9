/*
 * Relays program events as Qt signals of one shared object, with an emitter for each signal.
 * Signals named in kBlockingSignals carry device data: ConnectionTypeFor gives them a blocking
 * queued connection, and their emitters refuse to run on the object's own thread and wrap the emit
 * in a BlockingHandOff. The remaining emitters just emit, and ConnectionTypeFor gives their
 * signals Qt::AutoConnection. The list and the guarded emitters must name the same signals,
 * because the list is plain text that the compiler does not check against the declarations.
 */
#include "device/PostMsg.h"

#include "device/GlobalState.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <iterator>

#if defined(__SANITIZE_THREAD__)
// Entry points of the ThreadSanitizer runtime. It pairs a release with later acquires by address,
// so both sides must pass the same one, here that of g_handOffToken.
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace {

// ThreadSanitizer does not see Qt's own locks, so the blocking hand-off of the device-data
// signals is announced to it: the emitting thread releases before the emit and acquires
// once the emit has returned, and the GUI thread acquires before a meta-call event reaches
// its receiver and releases after. Without ThreadSanitizer these calls are empty.
#if defined(__SANITIZE_THREAD__)
char g_handOffToken = 0;
#endif

void HandOffAcquire()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&g_handOffToken);
#endif
}

void HandOffRelease()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&g_handOffToken);
#endif
}

// The emitting side, for the length of one blocking emit: what the thread wrote before
// reaches the receivers' slots, and what they wrote before their event reached them comes
// back to the thread.
class BlockingHandOff {
public:
    // Construction publishes the emitting thread's earlier writes. Destruction comes at the end of
    // the emitter, once the blocking emit has returned, and takes in what the slots wrote.
    BlockingHandOff() { HandOffRelease(); }
    ~BlockingHandOff() { HandOffAcquire(); }
    BlockingHandOff(const BlockingHandOff&) = delete;
    BlockingHandOff& operator=(const BlockingHandOff&) = delete;
};

#if defined(__SANITIZE_THREAD__)
// The receiving side: every meta-call event the GUI thread delivers, delivered here so that
// the slot's run lies between the acquire and the release.
class HandOffWatch : public QObject {
public:
    using QObject::QObject;
    // Installed on the application object, so it sees the events of the GUI thread's objects
    // before they do.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events carry no queued slot call; false lets Qt deliver them in the usual way.
        if (event->type() != QEvent::MetaCall)
            return false;
        HandOffAcquire();
        // Delivers the event itself, so that the slot has finished before the release is
        // announced. The release in turn comes before Qt lets the blocked emitter go on.
        watched->event(event);
        HandOffRelease();
        // Tells Qt that the event is dealt with; false would run the slot a second time.
        return true;
    }
};
#endif

// Device data from the report callback and the worker thread.
const char* const kBlockingSignals[] = {
    "SigUpDataConfigUI", "SigUpDataLightUIButton", "SigUpDataLightLight", "SigUpDataLightSensor", "SigUpDataReportRate",
    "SigUpDataDPI",      "SigUpDataDPILed",        "SigBattery",          "SigRGBValue",          "SigLongRangeMode",
    "SigForm",           "SigFormReset",           "SigUpDataDebunce",    "SigUpDataLOD",         "SigUpData20K"};
} // namespace

PostMsg::PostMsg(QObject* parent)
    : QObject(parent)
{
}

// Leaves g_postMsg as it is; dropping that pointer is the job of ClearInstance.
PostMsg::~PostMsg() = default;

PostMsg* PostMsg::Instance()
{
    // Created on the first call, and the object then belongs to the calling thread. That must be
    // the GUI thread, because RefuseBlockingEmitOnOwnThread compares callers with thread().
    if (!g_postMsg) {
        g_postMsg = new PostMsg;
#if defined(__SANITIZE_THREAD__)
        // The watch is a child of the PostMsg object and is deleted with it. It is installed only
        // at creation, so the application object must exist by then.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(new HandOffWatch(g_postMsg));
#endif
    }
    return g_postMsg;
}

void PostMsg::ClearInstance()
{
    // Forgets the pointer without deleting the object. A later Instance() makes a new one, which
    // has none of the connections made to the old.
    g_postMsg = nullptr;
}

bool PostMsg::IsBlockingSignal(const QMetaMethod& signal)
{
    // The second test turns away signals inherited from QObject, such as destroyed(), and signals
    // of other classes that happen to share a name.
    if (signal.methodType() != QMetaMethod::Signal || signal.enclosingMetaObject() != &PostMsg::staticMetaObject)
        return false;
    // name() is the bare name without parameters, so it compares directly with the list entries.
    // QByteArray's == compares text, not pointers, and the whole name must match: SigUpDataDebunce
    // is in the list, SigDebunce is not.
    const QByteArray name = signal.name();
    return std::any_of(std::begin(kBlockingSignals), std::end(kBlockingSignals),
                       [&name](const char* blocking) { return name == blocking; });
}

Qt::ConnectionType PostMsg::ConnectionTypeFor(const QMetaMethod& signal)
{
    // SigBattery, for example, gets the blocking type and SigSleep the automatic one.
    // AutoConnection calls the slot directly when the receiver lives in the emitting thread and
    // queues the call otherwise.
    return IsBlockingSignal(signal) ? Qt::BlockingQueuedConnection : Qt::AutoConnection;
}

bool PostMsg::RefuseBlockingEmitOnOwnThread(const char* signalName) const
{
    // A blocking queued connection to a receiver in the emitting thread deadlocks: the thread
    // would wait for an event that only it can deliver.
    if (QThread::currentThread() != thread())
        return false;
    // Logs and carries on; the true returned below is what makes the emitter drop the signal.
    qCritical(
        "PostMsg: %s carries device data and must be emitted off the GUI thread; "
        "emitting it here would wait for itself, so it is dropped",
        signalName);
    return true;
}

// Stands for all the plain emitters: no thread check and no hand-off. With an automatic connection
// to a receiver in another thread, the call can return before the slot has run, so callers must
// not count on its effects.
void PostMsg::EmitSigChangeMainDialog(int index)
{
    emit SigChangeMainDialog(index);
}

void PostMsg::EmitSigChangeSize(int index)
{
    emit SigChangeSize(index);
}

void PostMsg::EmitSigUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable)
{
    // The check comes first, so a refused call announces no hand-off and reaches no receiver.
    if (RefuseBlockingEmitOnOwnThread("SigUpDataConfigUI"))
        return;
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, and its
    // acquire would come before the emit.
    const BlockingHandOff handOff;
    emit SigUpDataConfigUI(ToTalItem, SelectIndex, ItemEnable);
}

void PostMsg::EmitSigUpDataLightUIButton(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightUIButton"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataLightUIButton(DataMap);
}

void PostMsg::EmitSigUpDataLightLight(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightLight"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataLightLight(DataMap);
}

void PostMsg::EmitSigUpDataLightSensor(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightSensor"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataLightSensor(DataMap);
}

// Not a blocking signal, despite the name so close to SigUpDataLightUIButton. When queued to
// another thread the map is copied into the event, so its type must be known to Qt's meta-type
// system.
void PostMsg::EmitSigUpDataLightUIA(FlashDataMap DataMap)
{
    emit SigUpDataLightUIA(DataMap);
}

void PostMsg::EmitSigUpDataSensorUIB(FlashDataMap DataMap)
{
    emit SigUpDataSensorUIB(DataMap);
}

void PostMsg::EmitSigUpDataButtonUIC(FlashDataMap DataMap)
{
    emit SigUpDataButtonUIC(DataMap);
}

void PostMsg::EmitSigButtonToMacro(FlashDataMap DataMap, int KeyNumer)
{
    emit SigButtonToMacro(DataMap, KeyNumer);
}

void PostMsg::EmitSigSelectMouseInfo(DeviceAllInfo SelectInfo)
{
    emit SigSelectMouseInfo(SelectInfo);
}

void PostMsg::EmitSigMouseOffLineo(int index)
{
    emit SigMouseOffLineo(index);
}

void PostMsg::EmitSigMainPageChange()
{
    emit SigMainPageChange();
}

void PostMsg::EmitSigSecondPageChange()
{
    emit SigSecondPageChange();
}

void PostMsg::EmitSigUpPageLight()
{
    emit SigUpPageLight();
}

void PostMsg::EmitSigAddMacroButton()
{
    emit SigAddMacroButton();
}

void PostMsg::EmitSigDeleteMacroButton(QString MacroName)
{
    emit SigDeleteMacroButton(MacroName);
}

void PostMsg::EmitSigMacroDownLoadData(QString MacroName, int index)
{
    emit SigMacroDownLoadData(MacroName, index);
}

void PostMsg::EmitSigUpDataMacro(QString MacroName, int index)
{
    emit SigUpDataMacro(MacroName, index);
}

void PostMsg::EmitSigUpDataParam(int index)
{
    emit SigUpDataParam(index);
}

void PostMsg::EmitSigUpDataReportRate(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataReportRate"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataReportRate(index);
}

// The caller waits until the slots on a blocking connection have returned, so it must not hold a
// lock that one of them also takes.
void PostMsg::EmitSigUpDataDPI(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataDPI"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataDPI(index);
}

void PostMsg::EmitSigUpDataDPILed(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataDPILed"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataDPILed(DataMap);
}

void PostMsg::EmitSigTimerStop()
{
    emit SigTimerStop();
}

void PostMsg::EmitSigButtonEnable(int index)
{
    emit SigButtonEnable(index);
}

void PostMsg::EmitSigLabelText(int index, QString Text)
{
    emit SigLabelText(index, Text);
}

void PostMsg::EmitSigLabelTextB(QString TextA, QString Text)
{
    emit SigLabelTextB(TextA, Text);
}

void PostMsg::EmitSigCloseUpdate()
{
    emit SigCloseUpdate();
}

// Calls from one thread reach a queued receiver in the order they were made, but the emitter does
// not wait for the display to catch up.
void PostMsg::EmitSigProgress(int index, int value)
{
    emit SigProgress(index, value);
}

void PostMsg::EmitSigBattery(bool IsCharg, int Number, bool IsText)
{
    if (RefuseBlockingEmitOnOwnThread("SigBattery"))
        return;
    const BlockingHandOff handOff;
    emit SigBattery(IsCharg, Number, IsText);
}

void PostMsg::EmitSigAutoRepair(int index)
{
    emit SigAutoRepair(index);
}

void PostMsg::EmitSigAutoRepairProgress(int index)
{
    emit SigAutoRepairProgress(index);
}

void PostMsg::EmitSigChangeLanguage(int index)
{
    emit SigChangeLanguage(index);
}

void PostMsg::EmitSigLanguageSameA(int index)
{
    emit SigLanguageSameA(index);
}

void PostMsg::EmitSigLanguageSameB(int index)
{
    emit SigLanguageSameB(index);
}

void PostMsg::EmitSigCloseOffOnline()
{
    emit SigCloseOffOnline();
}

void PostMsg::EmitSigSetMacroPage()
{
    emit SigSetMacroPage();
}

void PostMsg::EmitSigStartRecord(int index)
{
    emit SigStartRecord(index);
}

void PostMsg::EmitSigUpDateButton(bool IsHide)
{
    emit SigUpDateButton(IsHide);
}

void PostMsg::EmitSigMacroRename(QString Rename, QString Name)
{
    emit SigMacroRename(Rename, Name);
}

void PostMsg::EmitSigSetver(int index)
{
    emit SigSetver(index);
}

void PostMsg::EmitSigCloseProgress()
{
    emit SigCloseProgress();
}

// Passes a bare pointer. On a blocking connection the caller is held until the slots return, so
// the record need only stay valid for the length of this call, and a slot must not keep the
// pointer.
void PostMsg::EmitSigRGBValue(DongleRGB* Rgb)
{
    if (RefuseBlockingEmitOnOwnThread("SigRGBValue"))
        return;
    const BlockingHandOff handOff;
    emit SigRGBValue(Rgb);
}

void PostMsg::EmitSigLongRangeMode(bool Select)
{
    if (RefuseBlockingEmitOnOwnThread("SigLongRangeMode"))
        return;
    const BlockingHandOff handOff;
    emit SigLongRangeMode(Select);
}

// Carries no arguments; what the caller gains from the blocking connection is that the slots have
// finished when this returns.
void PostMsg::EmitSigForm()
{
    if (RefuseBlockingEmitOnOwnThread("SigForm"))
        return;
    const BlockingHandOff handOff;
    emit SigForm();
}

// Not in kBlockingSignals, unlike SigForm, so it may also be emitted on the GUI thread.
void PostMsg::EmitSigFormB()
{
    emit SigFormB();
}

void PostMsg::EmitSigEnterKey()
{
    emit SigEnterKey();
}

void PostMsg::EmitSigFormReset()
{
    if (RefuseBlockingEmitOnOwnThread("SigFormReset"))
        return;
    const BlockingHandOff handOff;
    emit SigFormReset();
}

void PostMsg::EmitSigHideModel(int index)
{
    emit SigHideModel(index);
}

void PostMsg::EmitSigContinue(int index)
{
    emit SigContinue(index);
}

void PostMsg::EmitSigMouseIndex(int index)
{
    emit SigMouseIndex(index);
}

void PostMsg::EmitSigUpdateStart()
{
    emit SigUpdateStart();
}

void PostMsg::EmitSigCheckUpdate()
{
    emit SigCheckUpdate();
}

void PostMsg::EmitSigRepairCheckUpdate()
{
    emit SigRepairCheckUpdate();
}

void PostMsg::EmitSigSetNewVer()
{
    emit SigSetNewVer();
}

void PostMsg::EmitSigLightToFrom(int index)
{
    emit SigLightToFrom(index);
}

void PostMsg::EmitSigButtonCheck()
{
    emit SigButtonCheck();
}

void PostMsg::EmitSigAllLanguage(int Index)
{
    emit SigAllLanguage(Index);
}

void PostMsg::EmitSigUpdateFrame(bool IsVis)
{
    emit SigUpdateFrame(IsVis);
}

void PostMsg::EmitSigAddSensor(int Value)
{
    emit SigAddSensor(Value);
}

void PostMsg::EmitSigAddReport(int Value)
{
    emit SigAddReport(Value);
}

void PostMsg::EmitSigAddLOD(QString Value)
{
    emit SigAddLOD(Value);
}

void PostMsg::EmitSigDebunce(QString Value)
{
    emit SigDebunce(Value);
}

void PostMsg::EmitSigAddConfig(QString Value)
{
    emit SigAddConfig(Value);
}

void PostMsg::EmitSigAddVer(int Type, QString Ver)
{
    emit SigAddVer(Type, Ver);
}

void PostMsg::EmitSigAddUpdate(int Type, bool Isupdate)
{
    emit SigAddUpdate(Type, Isupdate);
}

// A plain signal, while SigUpData20K below is a blocking one.
void PostMsg::EmitSig20KOpen(bool Open)
{
    emit Sig20KOpen(Open);
}

void PostMsg::EmitSigtVis(int index)
{
    emit SigtVis(index);
}

void PostMsg::EmitSigIsUsb(bool Usb, bool IsVs)
{
    emit SigIsUsb(Usb, IsVs);
}

void PostMsg::EmitSigSleep(int index)
{
    emit SigSleep(index);
}

void PostMsg::EmitSigFireOpen(int index)
{
    emit SigFireOpen(index);
}

void PostMsg::EmitSigTouchkey()
{
    emit SigTouchkey();
}

void PostMsg::EmitSigPairKey(int ROL, int State)
{
    emit SigPairKey(ROL, State);
}

void PostMsg::EmitSigReadYValue()
{
    emit SigReadYValue();
}

void PostMsg::EmitSigAutoLan()
{
    emit SigAutoLan();
}

void PostMsg::EmitSigUpDataDebunce(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataDebunce"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataDebunce(index);
}

void PostMsg::EmitSigUpDataLOD(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLOD"))
        return;
    const BlockingHandOff handOff;
    emit SigUpDataLOD(index);
}

void PostMsg::EmitSigUpData20K(int index)
{
    // The name serves only the log message; the refusal depends on the thread alone. A signal that
    // is renamed needs this text and its kBlockingSignals entry changed together, or
    // ConnectionTypeFor falls back to the automatic type.
    if (RefuseBlockingEmitOnOwnThread("SigUpData20K"))
        return;
    const BlockingHandOff handOff;
    emit SigUpData20K(index);
}
