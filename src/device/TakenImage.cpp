/*
 * Two pieces of state decide what the pages see: a source label that scoped objects set and put
 * back, and a count of hand-outs under way. While that count is above zero and the image is not
 * the cached one, the live image replaces the handed copy.
 */
#include "device/TakenImage.h"

#include "device/GlobalState.h"

#include <atomic>
#include <mutex>

namespace {

ImageSource s_source = ImageSource::Program; // GUI thread only
std::atomic<int> s_handOuts{0};              // ImageHandOut objects alive (report thread)

bool ShowsLiveImage()
{
    return s_handOuts > 0 && TakenImage::OfDeviceSignal() != ImageSource::Cached;
}

} // namespace

TakenImage::TakenImage(ImageSource source)
    : previous_(s_source)
{
    s_source = source;
}

TakenImage::~TakenImage()
{
    // previous_ was read before the constructor overwrote the label, so nested objects must end in
    // reverse order.
    s_source = previous_;
}

ImageSource TakenImage::Source()
{
    return s_source;
}

ImageSource TakenImage::OfDeviceSignal()
{
    return g_showingCachedImage ? ImageSource::Cached : ImageSource::Mouse;
}

FlashDataMap TakenImage::ToShow(const FlashDataMap& handed)
{
    return ShowsLiveImage() ? FlashDataSnapshot() : handed;
}

int TakenImage::FieldToShow(uint8_t FlashDataMap::*field, int handed)
{
    if (!ShowsLiveImage())
        return handed;
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    return g_flashData.*field;
}

ImageHandOut::ImageHandOut()
{
    ++s_handOuts;
}

ImageHandOut::~ImageHandOut()
{
    --s_handOuts;
}
