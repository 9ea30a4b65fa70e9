#include "device/PostMsg.h"

#include "device/GlobalState.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <iterator>

namespace {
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

PostMsg::~PostMsg() = default;

PostMsg* PostMsg::Instance()
{
    if (!g_postMsg)
        g_postMsg = new PostMsg;
    return g_postMsg;
}

void PostMsg::ClearInstance()
{
    g_postMsg = nullptr;
}

bool PostMsg::IsBlockingSignal(const QMetaMethod& signal)
{
    if (signal.methodType() != QMetaMethod::Signal || signal.enclosingMetaObject() != &PostMsg::staticMetaObject)
        return false;
    const QByteArray name = signal.name();
    return std::any_of(std::begin(kBlockingSignals), std::end(kBlockingSignals),
                       [&name](const char* blocking) { return name == blocking; });
}

Qt::ConnectionType PostMsg::ConnectionTypeFor(const QMetaMethod& signal)
{
    return IsBlockingSignal(signal) ? Qt::BlockingQueuedConnection : Qt::AutoConnection;
}

bool PostMsg::RefuseBlockingEmitOnOwnThread(const char* signalName) const
{
    if (QThread::currentThread() != thread())
        return false;
    qCritical(
        "PostMsg: %s carries device data and must be emitted off the GUI thread; "
        "emitting it here would wait for itself, so it is dropped",
        signalName);
    return true;
}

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
    if (RefuseBlockingEmitOnOwnThread("SigUpDataConfigUI"))
        return;
    emit SigUpDataConfigUI(ToTalItem, SelectIndex, ItemEnable);
}

void PostMsg::EmitSigUpDataLightUIButton(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightUIButton"))
        return;
    emit SigUpDataLightUIButton(DataMap);
}

void PostMsg::EmitSigUpDataLightLight(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightLight"))
        return;
    emit SigUpDataLightLight(DataMap);
}

void PostMsg::EmitSigUpDataLightSensor(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLightSensor"))
        return;
    emit SigUpDataLightSensor(DataMap);
}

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
    emit SigUpDataReportRate(index);
}

void PostMsg::EmitSigUpDataDPI(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataDPI"))
        return;
    emit SigUpDataDPI(index);
}

void PostMsg::EmitSigUpDataDPILed(FlashDataMap DataMap)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataDPILed"))
        return;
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

void PostMsg::EmitSigProgress(int index, int value)
{
    emit SigProgress(index, value);
}

void PostMsg::EmitSigBattery(bool IsCharg, int Number, bool IsText)
{
    if (RefuseBlockingEmitOnOwnThread("SigBattery"))
        return;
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

void PostMsg::EmitSigRGBValue(DongleRGB* Rgb)
{
    if (RefuseBlockingEmitOnOwnThread("SigRGBValue"))
        return;
    emit SigRGBValue(Rgb);
}

void PostMsg::EmitSigLongRangeMode(bool Select)
{
    if (RefuseBlockingEmitOnOwnThread("SigLongRangeMode"))
        return;
    emit SigLongRangeMode(Select);
}

void PostMsg::EmitSigForm()
{
    if (RefuseBlockingEmitOnOwnThread("SigForm"))
        return;
    emit SigForm();
}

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
    emit SigUpDataDebunce(index);
}

void PostMsg::EmitSigUpDataLOD(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpDataLOD"))
        return;
    emit SigUpDataLOD(index);
}

void PostMsg::EmitSigUpData20K(int index)
{
    if (RefuseBlockingEmitOnOwnThread("SigUpData20K"))
        return;
    emit SigUpData20K(index);
}
