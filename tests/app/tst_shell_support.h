#pragma once

// Shared by the shell tests: the home tests' rosters and widgets, recognisable
// device images, and emission from a thread of the device library's kind.

#include "tst_home_support.h"

#include "CallLog.h"
#include "SessionSteps.h"

#include "device/DeviceCache.h"
#include "platform/TrayAvailability.h"

#include "SimBus.h"

#include <QThread>

#include <cstring>
#include <functional>

namespace shelltest {

using namespace kvtest;

// A recognisable device image: every byte a function of its offset.
inline FlashDataMap PatternImage(quint8 seed)
{
    FlashDataMap image;
    auto* bytes = reinterpret_cast<unsigned char*>(&image);
    for (size_t i = 0; i < sizeof image; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    return image;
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
