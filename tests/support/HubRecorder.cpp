/*
 * Turns signals of the PostMsg hub into lines of text that a test can compare, search and count.
 * The constructor connects one small lambda per signal through Watch, which leaves out the names
 * that were not asked for. Each lambda formats its arguments and ends in record(), directly or by
 * way of recordImage(), so `events` holds one entry per delivery in order of arrival. The three
 * static lists are ready-made filters for the constructor.
 */
#include "HubRecorder.h"

#include "device/DeviceAllInfo.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"

#include "SimBus.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace kvtest {

// Connects `slot` only when the filter is empty or holds `name`. The match is by text: a name in
// the filter that fits no Watch call records nothing and gives no warning. PostMsg::Connect makes
// the connection, so deliveries keep the hub's own connection type.
template <typename Signal, typename Slot>
void HubRecorder::Watch(const char* name, Signal signal, Slot&& slot)
{
    if (m_only.isEmpty() || m_only.contains(QLatin1String(name)))
        PostMsg::Connect(signal, this, std::forward<Slot>(slot));
}

HubRecorder::HubRecorder(const QStringList& only, Pages pages, QObject* parent)
    : QObject(parent)
    , m_only(only)
{
    using P = PostMsg;
    // These three helpers build the slots. The lambdas keep `name` as a bare pointer, which holds
    // because every caller passes a string literal.
    const auto none = [this](const char* name) { return [this, name] { record(QLatin1String(name)); }; };
    // For signals with one int: SigMouseIndex sent with 2 is recorded as "SigMouseIndex(2)".
    const auto one = [this](const char* name) {
        return [this, name](int v) { record(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v)); };
    };
    // The image is recorded before the flag is set, so whoever sees the flag set by this slot
    // finds the event already there. The flag belongs to the slot: a filter that leaves out, say,
    // SigUpDataLightLight also leaves g_lightPageLoaded untouched, even with Pages::StandIn.
    const auto image = [this, pages](const char* name, std::atomic<bool>* loaded) {
        return [this, name, pages, loaded](FlashDataMap m) {
            recordImage(QLatin1String(name), m);
            if (loaded && pages == Pages::StandIn)
                *loaded = true;
        };
    };

    Watch("SigUpDataLightUIButton", &P::SigUpDataLightUIButton, image("SigUpDataLightUIButton", &g_buttonPageLoaded));
    Watch("SigUpDataLightLight", &P::SigUpDataLightLight, image("SigUpDataLightLight", &g_lightPageLoaded));
    Watch("SigUpDataLightSensor", &P::SigUpDataLightSensor, image("SigUpDataLightSensor", &g_sensorPageLoaded));
    // The other images pass no flag, so they are only recorded.
    Watch("SigUpDataLightUIA", &P::SigUpDataLightUIA, image("SigUpDataLightUIA", nullptr));
    Watch("SigUpDataSensorUIB", &P::SigUpDataSensorUIB, image("SigUpDataSensorUIB", nullptr));
    Watch("SigUpDataButtonUIC", &P::SigUpDataButtonUIC, image("SigUpDataButtonUIC", nullptr));
    Watch("SigUpDataDPILed", &P::SigUpDataDPILed, image("SigUpDataDPILed", nullptr));

    Watch("SigChangeMainDialog", &P::SigChangeMainDialog, one("SigChangeMainDialog"));
    Watch("SigChangeSize", &P::SigChangeSize, one("SigChangeSize"));
    Watch("SigSetver", &P::SigSetver, one("SigSetver"));
    Watch("SigMouseIndex", &P::SigMouseIndex, one("SigMouseIndex"));
    Watch("SigAllLanguage", &P::SigAllLanguage, one("SigAllLanguage"));
    Watch("SigLanguageSameA", &P::SigLanguageSameA, one("SigLanguageSameA"));
    Watch("SigLanguageSameB", &P::SigLanguageSameB, one("SigLanguageSameB"));
    Watch("SigtVis", &P::SigtVis, one("SigtVis"));
    Watch("SigStartRecord", &P::SigStartRecord, one("SigStartRecord"));
    Watch("SigUpDataReportRate", &P::SigUpDataReportRate, one("SigUpDataReportRate"));
    Watch("SigUpDataDPI", &P::SigUpDataDPI, one("SigUpDataDPI"));
    Watch("SigUpDataLOD", &P::SigUpDataLOD, one("SigUpDataLOD"));
    Watch("SigUpDataDebunce", &P::SigUpDataDebunce, one("SigUpDataDebunce"));
    Watch("SigUpData20K", &P::SigUpData20K, one("SigUpData20K"));
    Watch("SigUpDataParam", &P::SigUpDataParam, one("SigUpDataParam"));
    Watch("SigMouseOffLineo", &P::SigMouseOffLineo, one("SigMouseOffLineo"));
    Watch("SigContinue", &P::SigContinue, one("SigContinue"));

    Watch("SigSecondPageChange", &P::SigSecondPageChange, none("SigSecondPageChange"));
    Watch("SigMainPageChange", &P::SigMainPageChange, none("SigMainPageChange"));
    Watch("SigSetMacroPage", &P::SigSetMacroPage, none("SigSetMacroPage"));
    Watch("SigTouchkey", &P::SigTouchkey, none("SigTouchkey"));
    Watch("SigAddMacroButton", &P::SigAddMacroButton, none("SigAddMacroButton"));
    Watch("SigEnterKey", &P::SigEnterKey, none("SigEnterKey"));
    Watch("SigAutoLan", &P::SigAutoLan, none("SigAutoLan"));
    Watch("SigRepairCheckUpdate", &P::SigRepairCheckUpdate, none("SigRepairCheckUpdate"));
    Watch("SigForm", &P::SigForm, none("SigForm"));
    Watch("SigFormB", &P::SigFormB, none("SigFormB"));
    Watch("SigFormReset", &P::SigFormReset, none("SigFormReset"));
    Watch("SigCloseOffOnline", &P::SigCloseOffOnline, none("SigCloseOffOnline"));
    Watch("SigCheckUpdate", &P::SigCheckUpdate, none("SigCheckUpdate"));
    Watch("SigSetNewVer", &P::SigSetNewVer, none("SigSetNewVer"));
    Watch("SigUpdateStart", &P::SigUpdateStart, none("SigUpdateStart"));

    // A bool goes through arg() as a number, so true and false read as 1 and 0 in the event text.
    Watch("SigIsUsb", &P::SigIsUsb,
          [this](bool usb, bool vs) { record(QStringLiteral("SigIsUsb(%1,%2)").arg(usb).arg(vs)); });
    Watch("SigSelectMouseInfo", &P::SigSelectMouseInfo,
          [this](DeviceAllInfo info) { record(QStringLiteral("SigSelectMouseInfo(%1)").arg(info.Path)); });
    // Both texts go into one arg() call, which fills the places in a single pass; a "%2" inside
    // `a` stays as it is. Commas in the texts are not escaped.
    Watch("SigLabelTextB", &P::SigLabelTextB,
          [this](QString a, QString b) { record(QStringLiteral("SigLabelTextB(%1,%2)").arg(a, b)); });
    Watch("SigLongRangeMode", &P::SigLongRangeMode,
          [this](bool on) { record(QStringLiteral("SigLongRangeMode(%1)").arg(on)); });
    Watch("SigBattery", &P::SigBattery, [this](bool charging, int number, bool text) {
        record(QStringLiteral("SigBattery(%1,%2,%3)").arg(charging).arg(number).arg(text));
    });
    Watch("SigUpDataConfigUI", &P::SigUpDataConfigUI, [this](int total, int index, bool enabled) {
        record(QStringLiteral("SigUpDataConfigUI(%1,%2,%3)").arg(total).arg(index).arg(enabled));
    });
    // The pointer itself is compared: the mode is read only when the signal carries g_dongleRgb,
    // and any other pointer is recorded as "copy" without being read.
    Watch("SigRGBValue", &P::SigRGBValue, [this](DongleRGB* rgb) {
        record(rgb == g_dongleRgb ? QStringLiteral("SigRGBValue(%1)").arg(rgb->Mode)
                                  : QStringLiteral("SigRGBValue(copy)"));
    });
    Watch("SigPairKey", &P::SigPairKey,
          [this](int key, int state) { record(QStringLiteral("SigPairKey(%1,%2)").arg(key).arg(state)); });
}

QStringList HubRecorder::HomeSignals()
{
    return {"SigChangeMainDialog", "SigChangeSize", "SigSetver",          "SigMouseIndex", "SigAllLanguage",
            "SigLanguageSameB",    "SigIsUsb",      "SigSelectMouseInfo", "SigLabelTextB", "SigRepairCheckUpdate"};
}

QStringList HubRecorder::ShellSignals()
{
    return {"SigChangeMainDialog", "SigChangeSize",     "SigSecondPageChange", "SigMainPageChange", "SigSetMacroPage",
            "SigTouchkey",         "SigAddMacroButton", "SigEnterKey",         "SigAutoLan",        "SigtVis",
            "SigStartRecord",      "SigLanguageSameA",  "SigLanguageSameB",    "SigAllLanguage"};
}

// The lists overlap, as with SigChangeMainDialog, which is in all three. SigContinue, SigSetNewVer
// and SigUpdateStart are in none of them, so a test that needs those must name them or leave the
// filter empty.
QStringList HubRecorder::SessionSignals()
{
    return {"SigUpDataLightUIButton",
            "SigUpDataLightLight",
            "SigUpDataLightSensor",
            "SigUpDataLightUIA",
            "SigUpDataSensorUIB",
            "SigUpDataButtonUIC",
            "SigUpDataDPILed",
            "SigUpDataReportRate",
            "SigUpDataDPI",
            "SigUpDataLOD",
            "SigUpDataDebunce",
            "SigUpData20K",
            "SigSetver",
            "SigUpDataParam",
            "SigMouseOffLineo",
            "SigChangeMainDialog",
            "SigLongRangeMode",
            "SigBattery",
            "SigUpDataConfigUI",
            "SigRGBValue",
            "SigIsUsb",
            "SigPairKey",
            "SigLabelTextB",
            "SigForm",
            "SigFormB",
            "SigFormReset",
            "SigCloseOffOnline",
            "SigCheckUpdate"};
}

int HubRecorder::count(const QString& eventOrPrefix) const
{
    // The "(" keeps longer names apart: "SigForm" does not count "SigFormB", while "SigBattery"
    // counts "SigBattery(1,55,1)". A full event text counts only exact repeats.
    return int(std::count_if(events.begin(), events.end(), [&](const QString& e) {
        return e == eventOrPrefix || e.startsWith(eventOrPrefix + QLatin1Char('('));
    }));
}

// Forgets what was recorded but keeps the connections. allOnGuiThread is not reset, so a delivery
// on another thread before the clear still shows after it.
void HubRecorder::clear()
{
    events.clear();
    images.clear();
    logSizeAt.clear();
}

void HubRecorder::record(const QString& event)
{
    // Compares with the thread the recorder belongs to, so the flag means what its name says only
    // for a recorder that lives on the GUI thread. Once false it stays false.
    if (QThread::currentThread() != thread())
        allOnGuiThread = false;
    events.append(event);
    // The key is the text before the first "(", so "SigBattery(1,55,1)" and "SigBattery(0,40,1)"
    // share the key "SigBattery" and the later one replaces the size. Comparing that size with a
    // place in the call log tells which device calls were logged before the signal arrived.
    logSizeAt.insert(event.section(QLatin1Char('('), 0, 0), hidusb::SimBus::callLog().size());
}

void HubRecorder::recordImage(const QString& signal, const FlashDataMap& image)
{
    // Stored under the bare signal name, so a second image of the same signal replaces the first
    // while `events` gains an entry for both.
    images.insert(signal, image);
    record(signal);
}

} // namespace kvtest
