#pragma once

// One SimBus control call: logged, with the bus lock held for its whole life.

#include "Bus.h"
#include "CallLog.h"

namespace hidusb {

struct SimBusControl {
    ApiCall call;
    Bus& bus;
    std::unique_lock<std::mutex> lock;

    explicit SimBusControl(const char* function, const QString& args = {})
        : call(function, args)
        , bus(Bus::get())
        , lock(bus.mutex)
    {
    }

    // The named device of that kind, or null (and the call is logged as ignored).
    Device* device(const QString& name);
    Device* mouse(const QString& name);
    Device* receiver(const QString& name);

private:
    // `isKind` null: any kind; `kind` names it in the log.
    Device* find(const QString& name, bool (Device::*isKind)() const, const char* kind);
};

} // namespace hidusb
