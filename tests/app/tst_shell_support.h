#pragma once

// Shared by the shell tests: the home tests' rosters and widgets, recognisable
// device images, emission from a thread of the device library's kind, and a page's
// look with every widget polished afresh.

#include "tst_home_support.h"

#include "CallLog.h"
#include "SessionSteps.h"

#include "device/DeviceCache.h"
#include "platform/TrayAvailability.h"

#include "SimBus.h"

#include <QImage>
#include <QStyle>
#include <QThread>
#include <QWidget>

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

// `page` drawn after each widget in it is polished afresh: its rules built anew, with the
// pictures as they can be loaded now.
inline QImage DrawnAfresh(QWidget* page)
{
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* widget : widgets) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    return page->grab().toImage();
}

} // namespace shelltest
