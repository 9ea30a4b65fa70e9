#pragma once

// The application-wide signal hub. Emitters call PostMsg::Instance()->Emit<Signal>(...);
// receivers connect in their constructors through PostMsg::Connect, which gives the
// connection its proper type:
//
//   PostMsg::Connect(&PostMsg::SigUpDataDPI, this, &Sensor::SlotUpDataDPI);
//   PostMsg::Connect(&PostMsg::SigAllLanguage, this, &MyDialog::SlotAllLanguage);
//
// The signals that carry device data from the report callback and the worker thread
// (IsBlockingSignal) are delivered blocking-queued: the emitting thread waits until
// the receiver's slot has run on the receiver's thread, and the slot reads the
// emitter's own arguments (FlashDataMap, DeviceAllInfo and DongleRGB* are not Qt
// meta-types). Those signals must therefore never be emitted on the GUI thread; their
// senders refuse to do so with a message instead of deadlocking. All other signals
// are connected automatically. Do not connect to the hub with QObject::connect and an
// explicit connection type of your own.

#include "device/DeviceAllInfo.h"

#include "FlashDataMap.h"
#include "HIDUsb.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <utility>

class PostMsg : public QObject {
    Q_OBJECT
public:
    explicit PostMsg(QObject* parent = nullptr);
    ~PostMsg() override;

    // The one hub, created on the first call (on the GUI thread, during start-up).
    static PostMsg* Instance();
    // Forgets the hub without deleting it; the next Instance() creates a new one.
    static void ClearInstance();

    // True for the signals whose connections are blocking-queued.
    static bool IsBlockingSignal(const QMetaMethod& signal);
    static Qt::ConnectionType ConnectionTypeFor(const QMetaMethod& signal);

    // Connects a hub signal to a slot (or to a functor with a context object) with
    // the connection type the signal requires.
    template <typename Signal, typename Receiver, typename Slot>
    static QMetaObject::Connection Connect(Signal signal, const Receiver* receiver, Slot&& slot)
    {
        return QObject::connect(Instance(), signal, receiver, std::forward<Slot>(slot),
                                ConnectionTypeFor(QMetaMethod::fromSignal(signal)));
    }

    void EmitSigChangeMainDialog(int index);
    void EmitSigChangeSize(int index);
    void EmitSigUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void EmitSigUpDataLightUIButton(FlashDataMap DataMap);
    void EmitSigUpDataLightLight(FlashDataMap DataMap);
    void EmitSigUpDataLightSensor(FlashDataMap DataMap);
    void EmitSigUpDataLightUIA(FlashDataMap DataMap);
    void EmitSigUpDataSensorUIB(FlashDataMap DataMap);
    void EmitSigUpDataButtonUIC(FlashDataMap DataMap);
    void EmitSigButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    void EmitSigSelectMouseInfo(DeviceAllInfo SelectInfo);
    void EmitSigMouseOffLineo(int index);
    void EmitSigMainPageChange();
    void EmitSigSecondPageChange();
    void EmitSigUpPageLight();
    void EmitSigAddMacroButton();
    void EmitSigDeleteMacroButton(QString MacroName);
    void EmitSigMacroDownLoadData(QString MacroName, int index);
    void EmitSigUpDataMacro(QString MacroName, int index);
    void EmitSigUpDataParam(int index);
    void EmitSigUpDataReportRate(int index);
    void EmitSigUpDataDPI(int index);
    void EmitSigUpDataDPILed(FlashDataMap DataMap);
    void EmitSigTimerStop();
    void EmitSigButtonEnable(int index);
    void EmitSigLabelText(int index, QString Text);
    void EmitSigLabelTextB(QString TextA, QString Text);
    void EmitSigCloseUpdate();
    void EmitSigProgress(int index, int value);
    void EmitSigBattery(bool IsCharg, int Number, bool IsText);
    void EmitSigAutoRepair(int index);
    void EmitSigAutoRepairProgress(int index);
    void EmitSigChangeLanguage(int index);
    void EmitSigLanguageSameA(int index);
    void EmitSigLanguageSameB(int index);
    void EmitSigCloseOffOnline();
    void EmitSigSetMacroPage();
    void EmitSigStartRecord(int index);
    void EmitSigUpDateButton(bool IsHide);
    void EmitSigMacroRename(QString Rename, QString Name);
    void EmitSigSetver(int index);
    void EmitSigCloseProgress();
    void EmitSigRGBValue(DongleRGB* Rgb);
    void EmitSigLongRangeMode(bool Select);
    void EmitSigForm();
    void EmitSigFormB();
    void EmitSigEnterKey();
    void EmitSigFormReset();
    void EmitSigHideModel(int index);
    void EmitSigContinue(int index);
    void EmitSigMouseIndex(int index);
    void EmitSigUpdateStart();
    void EmitSigCheckUpdate();
    void EmitSigRepairCheckUpdate();
    void EmitSigSetNewVer();
    void EmitSigLightToFrom(int index);
    void EmitSigButtonCheck();
    void EmitSigAllLanguage(int Index);
    void EmitSigUpdateFrame(bool IsVis);
    void EmitSigAddSensor(int Value);
    void EmitSigAddReport(int Value);
    void EmitSigAddLOD(QString Value);
    void EmitSigDebunce(QString Value);
    void EmitSigAddConfig(QString Value);
    void EmitSigAddVer(int Type, QString Ver);
    void EmitSigAddUpdate(int Type, bool Isupdate);
    void EmitSig20KOpen(bool Open);
    void EmitSigtVis(int index);
    void EmitSigIsUsb(bool Usb, bool IsVs);
    void EmitSigSleep(int index);
    void EmitSigFireOpen(int index);
    void EmitSigTouchkey();
    void EmitSigPairKey(int ROL, int State);
    void EmitSigReadYValue();
    void EmitSigAutoLan();
    void EmitSigUpDataDebunce(int index);
    void EmitSigUpDataLOD(int index);
    void EmitSigUpData20K(int index);
signals:
    void SigChangeMainDialog(int index);
    void SigChangeSize(int index);
    void SigUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void SigUpDataLightUIButton(FlashDataMap DataMap);
    void SigUpDataLightLight(FlashDataMap DataMap);
    void SigUpDataLightSensor(FlashDataMap DataMap);
    void SigUpDataLightUIA(FlashDataMap DataMap);
    void SigUpDataSensorUIB(FlashDataMap DataMap);
    void SigUpDataButtonUIC(FlashDataMap DataMap);
    void SigButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    void SigSelectMouseInfo(DeviceAllInfo SelectInfo);
    void SigMouseOffLineo(int index);
    void SigMainPageChange();
    void SigSecondPageChange();
    void SigUpPageLight();
    void SigAddMacroButton();
    void SigDeleteMacroButton(QString MacroName);
    void SigMacroDownLoadData(QString MacroName, int index);
    void SigUpDataMacro(QString MacroName, int index);
    void SigUpDataParam(int index);
    void SigUpDataReportRate(int index);
    void SigUpDataDPI(int index);
    void SigUpDataDPILed(FlashDataMap DataMap);
    void SigTimerStop();
    void SigButtonEnable(int index);
    void SigLabelText(int index, QString Text);
    void SigLabelTextB(QString TextA, QString Text);
    void SigCloseUpdate();
    void SigProgress(int index, int value);
    void SigBattery(bool IsCharg, int Number, bool IsText);
    void SigAutoRepair(int index);
    void SigAutoRepairProgress(int index);
    void SigChangeLanguage(int index);
    void SigLanguageSameA(int index);
    void SigLanguageSameB(int index);
    void SigCloseOffOnline();
    void SigSetMacroPage();
    void SigStartRecord(int index);
    void SigUpDateButton(bool IsHide);
    void SigMacroRename(QString Rename, QString Name);
    void SigSetver(int index);
    void SigCloseProgress();
    void SigRGBValue(DongleRGB* Rgb);
    void SigLongRangeMode(bool Select);
    void SigForm();
    void SigFormB();
    void SigEnterKey();
    void SigFormReset();
    void SigHideModel(int index);
    void SigContinue(int index);
    void SigMouseIndex(int index);
    void SigUpdateStart();
    void SigCheckUpdate();
    void SigRepairCheckUpdate();
    void SigSetNewVer();
    void SigLightToFrom(int index);
    void SigButtonCheck();
    void SigAllLanguage(int Index);
    void SigUpdateFrame(bool IsVis);
    void SigAddSensor(int Value);
    void SigAddReport(int Value);
    void SigAddLOD(QString Value);
    void SigDebunce(QString Value);
    void SigAddConfig(QString Value);
    void SigAddVer(int Type, QString Ver);
    void SigAddUpdate(int Type, bool Isupdate);
    void Sig20KOpen(bool Open);
    void SigtVis(int index);
    void SigIsUsb(bool Usb, bool IsVs);
    void SigSleep(int index);
    void SigFireOpen(int index);
    void SigTouchkey();
    void SigPairKey(int ROL, int State);
    void SigReadYValue();
    void SigAutoLan();
    void SigUpDataDebunce(int index);
    void SigUpDataLOD(int index);
    void SigUpData20K(int index);

private:
    bool RefuseBlockingEmitOnOwnThread(const char* signalName) const;
};
