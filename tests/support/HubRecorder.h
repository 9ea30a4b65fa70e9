#pragma once

// Records deliveries of the hub's signals as text, e.g. "SigBattery(1,55,1)" or
// "SigSelectMouseInfo(sim:usb1-1:R4)", with the hub's own connection types. Image
// signals keep their image. As a stand-in for the pages it can also set the
// page-loaded flags when the three page images arrive, as the pages do.

#include "FlashDataMap.h"

#include <QHash>
#include <QObject>
#include <QStringList>

namespace kvtest {

class HubRecorder : public QObject {
public:
    enum class Pages { Absent, StandIn };

    // Records the signals named in `only`, or every signal it knows when `only` is empty.
    explicit HubRecorder(const QStringList& only = {}, Pages pages = Pages::Absent, QObject* parent = nullptr);

    // The signals the home page and the tile selection send.
    static QStringList HomeSignals();
    // The signals the top window and the device page send.
    static QStringList ShellSignals();
    // The signals the pages, the device page and the top window receive from a session.
    static QStringList SessionSignals();

    QStringList events;
    QHash<QString, FlashDataMap> images; // last image per signal name
    QHash<QString, int> logSizeAt;       // call-log size when the event last arrived
    bool allOnGuiThread = true;

    // Events equal to `eventOrPrefix` or starting with it and "(".
    int count(const QString& eventOrPrefix) const;
    void clear();

private:
    template <typename Signal, typename Slot>
    void Watch(const char* name, Signal signal, Slot&& slot);
    void record(const QString& event);
    void recordImage(const QString& signal, const FlashDataMap& image);

    QStringList m_only;
};

} // namespace kvtest
