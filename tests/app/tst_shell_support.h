#pragma once

// Shared by the shell tests: the home tests' environment (private folders, staged
// data, in-memory registry, simulated bus) plus the state the top window and the
// device page touch, and readers of the device library's call log.

#include "tst_home_support.h"

#include "device/DeviceCache.h"
#include "platform/TrayAvailability.h"

#include "SimBus.h"

#include <QThread>

#include <cstring>
#include <functional>

namespace shelltest {

class ShellEnvironment : public hometest::HomeEnvironment {
public:
    ShellEnvironment() { ResetShellState(); }
    ~ShellEnvironment()
    {
        platform::ClearTrayAvailableForTesting();
        ResetShellState();
        hometest::Flush();   // the button page hands its worker over for deletion
    }

    static void ResetShellState()
    {
        g_macroRecording = false;
        g_userEditEnabled = false;
        g_sessionActive = 0;
        g_offlinePending = false;
        g_sessionRestartRequest = false;
        g_loadedCacheName.clear();
        std::memset(static_cast<void*>(&g_flashData), 0, sizeof g_flashData);
        g_languageIndex = 0;
        g_homeDevices.clear();
    }
};

// The calls of the named library functions in the call log, as "function(args)".
inline QStringList Calls(const QStringList& functions)
{
    QStringList calls;
    for (const hidusb::CallLogEntry& entry : hidusb::SimBus::callLog())
        if (functions.contains(entry.function))
            calls << entry.function + QLatin1Char('(') + entry.args + QLatin1Char(')');
    return calls;
}

// Records the hub signals that the shell sends, as text.
class ShellProbe : public QObject {
public:
    ShellProbe()
    {
        using P = PostMsg;
        const auto none = [this](const char* name) { return [this, name] { events << QLatin1String(name); }; };
        const auto one = [this](const char* name) {
            return [this, name](int v) { events << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(v); };
        };
        P::Connect(&P::SigChangeMainDialog, this, one("SigChangeMainDialog"));
        P::Connect(&P::SigChangeSize, this, one("SigChangeSize"));
        P::Connect(&P::SigSecondPageChange, this, none("SigSecondPageChange"));
        P::Connect(&P::SigMainPageChange, this, none("SigMainPageChange"));
        P::Connect(&P::SigSetMacroPage, this, none("SigSetMacroPage"));
        P::Connect(&P::SigTouchkey, this, none("SigTouchkey"));
        P::Connect(&P::SigAddMacroButton, this, none("SigAddMacroButton"));
        P::Connect(&P::SigEnterKey, this, none("SigEnterKey"));
        P::Connect(&P::SigAutoLan, this, none("SigAutoLan"));
        P::Connect(&P::SigtVis, this, one("SigtVis"));
        P::Connect(&P::SigStartRecord, this, one("SigStartRecord"));
        P::Connect(&P::SigLanguageSameA, this, one("SigLanguageSameA"));
        P::Connect(&P::SigLanguageSameB, this, one("SigLanguageSameB"));
        P::Connect(&P::SigAllLanguage, this, one("SigAllLanguage"));
    }
    QStringList events;
};

// A recognisable device image: every byte a function of its offset.
inline FlashDataMap PatternImage(quint8 seed)
{
    FlashDataMap image;
    auto* bytes = reinterpret_cast<unsigned char*>(&image);
    for (size_t i = 0; i < sizeof image; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    return image;
}

inline bool SameImage(const FlashDataMap& a, const FlashDataMap& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace shelltest

namespace shelltest {

// Runs `emission` on a thread of its own, as the device library's report thread does for
// the blocking hub signals, while this (GUI) thread keeps delivering events.
inline void EmitFromReportThread(const std::function<void()>& emission)
{
    std::unique_ptr<QThread> thread(QThread::create(emission));
    thread->start();
    while (!thread->wait(10))
        QCoreApplication::processEvents();
}

} // namespace shelltest
