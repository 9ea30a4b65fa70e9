#pragma once

// The flashes this program has handed to the device library. Each flash gets a
// callback of its own (one of a few slots), so its messages are told apart from those
// of any other flash, and it keeps its own image until its end message has been read:
// a later image scan, or a second start, never frees an image the library still reads.
//
// A flash that stays silent for SilenceTicks ticks is given up: its flow ends it as
// failed, and its later messages change nothing, but it keeps its slot and its image
// until its end comes. While a given-up flash still runs (no end yet, and no device
// for its image waits in boot mode), no new flash may start: the library would only
// queue it behind the one that hangs.

#include "device/FirmwareImages.h"
#include "pages/settings/UpgradeMessages.h"

#include <HIDUsb.h>

#include <QByteArray>

#include <array>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class UpgradeFlightsBase {
public:
    // Ticks of one second, as the update stages' timers run.
    static constexpr int SilenceTicks = 60;

    // A flash that was given up is still under way in the library (GUI thread).
    static bool GivenUpFlashRunning();

    // Drops every flash: for a device library that was reset and so ended its jobs
    // without end messages.
    static void ForgetAll();

protected:
    // The late end of a given-up flash of `imageType`: a success means the device
    // holds the image after all, so a failure record of that kind goes.
    static void LateEnd(const UsbUpgradeMessage& message, int imageType);

    UpgradeFlightsBase();
    ~UpgradeFlightsBase();
    UpgradeFlightsBase(const UpgradeFlightsBase&) = delete;
    UpgradeFlightsBase& operator=(const UpgradeFlightsBase&) = delete;

    virtual void Forget() = 0;
    // The images of the given-up flashes that have not ended.
    virtual std::vector<QByteArray> GivenUpImages() = 0;

private:
    static std::vector<UpgradeFlightsBase*>& Lists();
};

// The flashes of one flow; `Details` is what its callback needs of a flash besides
// the image. One list per Details type.
template <typename Details>
class UpgradeFlights : public UpgradeFlightsBase {
public:
    struct Flight {
        QByteArray image; // read by the library until the flash's end message
        int imageType = 0;
        Details details{};
        bool givenUp = false;
    };
    // Gets the progress and end messages of the list's flashes that were not given
    // up, on the library's thread.
    using Handler = void (*)(const Flight& flight, const UsbUpgradeMessage& message);

    explicit UpgradeFlights(Handler handler)
        : handler_(handler)
    {
        s_list = this;
    }
    ~UpgradeFlights() { s_list = nullptr; }

    // Keeps `image` and asks the library to flash it; false, and nothing kept, when
    // the library did not start it, there is no whole header for it to read, or every
    // slot is held by a flash whose end never came.
    bool Start(const QByteArray& image, int imageType, const Details& details)
    {
        if (image.size() < FirmwareHeaderSize)
            return false;
        int slot = 0;
        {
            std::lock_guard<std::mutex> locker(mutex_);
            while (slot < SlotCount && slots_[slot])
                ++slot;
            if (slot == SlotCount)
                return false;
            slots_[slot] = Flight{image, imageType, details, false};
            watched_ = slot;
            silentTicks_ = 0;
        }
        // Not under the lock: the end message may come before the call returns.
        const bool started = UsbUpgrade_Start(reinterpret_cast<const unsigned char*>(image.constData()),
                                              Callbacks()[slot], upgrade::StartArgument)
                             != 0;
        if (!started) {
            std::lock_guard<std::mutex> locker(mutex_);
            slots_[slot].reset();
            if (watched_ == slot)
                watched_ = -1;
        }
        return started;
    }

    // One tick of the watch over the flash started last: true on the tick at which
    // it has been silent for SilenceTicks ticks and is given up.
    bool Tick()
    {
        std::lock_guard<std::mutex> locker(mutex_);
        if (watched_ < 0 || !slots_[watched_])
            return false;
        if (++silentTicks_ < SilenceTicks)
            return false;
        slots_[watched_]->givenUp = true;
        watched_ = -1;
        return true;
    }

private:
    static constexpr int SlotCount = 8;

    template <int Slot>
    static void Deliver(const UsbUpgradeMessage* message)
    {
        if (s_list && message)
            s_list->OnMessage(Slot, *message);
    }
    template <size_t... Slot>
    static constexpr std::array<UsbUpgradeCallbackFn, SlotCount> MakeCallbacks(std::index_sequence<Slot...>)
    {
        return {&Deliver<int(Slot)>...};
    }
    static const std::array<UsbUpgradeCallbackFn, SlotCount>& Callbacks()
    {
        static constexpr std::array<UsbUpgradeCallbackFn, SlotCount> callbacks = MakeCallbacks(
            std::make_index_sequence<SlotCount>());
        return callbacks;
    }

    void OnMessage(int slot, const UsbUpgradeMessage& message)
    {
        if (message.Kind != upgrade::Kind
            || (message.Event != upgrade::EventProgress && message.Event != upgrade::EventFinished))
            return;
        std::optional<Flight> flight;
        {
            std::lock_guard<std::mutex> locker(mutex_);
            flight = slots_[slot];
            if (!flight)
                return;
            if (slot == watched_)
                silentTicks_ = 0;
            if (message.Event == upgrade::EventFinished) {
                slots_[slot].reset();
                if (slot == watched_)
                    watched_ = -1;
            }
        }
        // The copy keeps the image while the handler reads it; it may be the last.
        if (flight->givenUp)
            LateEnd(message, flight->imageType);
        else
            handler_(*flight, message);
    }

    void Forget() override
    {
        std::lock_guard<std::mutex> locker(mutex_);
        for (std::optional<Flight>& flight : slots_)
            flight.reset();
        watched_ = -1;
        silentTicks_ = 0;
    }

    std::vector<QByteArray> GivenUpImages() override
    {
        std::lock_guard<std::mutex> locker(mutex_);
        std::vector<QByteArray> images;
        for (const std::optional<Flight>& flight : slots_) {
            if (flight && flight->givenUp)
                images.push_back(flight->image);
        }
        return images;
    }

    static inline UpgradeFlights* s_list = nullptr;
    const Handler handler_;
    std::mutex mutex_;
    std::array<std::optional<Flight>, SlotCount> slots_;
    int watched_ = -1; // the slot of the flash started last, while it is watched
    int silentTicks_ = 0;
};
