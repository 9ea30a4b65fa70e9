/*
 * Keeps one registry of the live flash lists, whatever their Details type, so a given-up flash in
 * one of them blocks new starts and a reset library clears them together.
 */
#include "pages/settings/UpgradeFlights.h"

#include "device/UpdateRecords.h"

#include <algorithm>

UpgradeFlightsBase::UpgradeFlightsBase()
{
    Lists().push_back(this);
}

UpgradeFlightsBase::~UpgradeFlightsBase()
{
    std::vector<UpgradeFlightsBase*>& lists = Lists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

std::vector<UpgradeFlightsBase*>& UpgradeFlightsBase::Lists()
{
    // Built on first use and finished before the first list's constructor ends, so it outlives
    // even static lists.
    static std::vector<UpgradeFlightsBase*> lists;
    return lists;
}

bool UpgradeFlightsBase::GivenUpFlashRunning()
{
    for (UpgradeFlightsBase* list : Lists()) {
        for (const QByteArray& image : list->GivenUpImages()) {
            // A device waiting in boot mode for the image: the flash is over, though
            // the library never said so (the device lost power, for example).
            int waiting = 0;
            // Runs on copied images, outside the list's lock; a count left at 0 means still
            // running.
            UsbUpgradeC_FindBootDevices(reinterpret_cast<const unsigned char*>(image.constData()), &waiting);
            if (waiting == 0)
                return true;
        }
    }
    return false;
}

void UpgradeFlightsBase::ForgetAll()
{
    for (UpgradeFlightsBase* list : Lists())
        list->Forget();
}

void UpgradeFlightsBase::LateEnd(const UsbUpgradeMessage& message, int imageType)
{
    if (message.Event != upgrade::EventFinished || message.Value != upgrade::ResultSuccess)
        return;
    const std::optional<UpdateFailRecord> record = ReadUpdateFailInfo();
    // A late success of type 211 leaves a record of type 210 alone.
    if (record && record->type == imageType)
        RemoveUpdateFailInfo();
}
