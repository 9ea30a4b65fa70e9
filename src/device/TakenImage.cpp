#include "device/TakenImage.h"

#include "device/GlobalState.h"

namespace {

ImageSource s_source = ImageSource::Program; // GUI thread only

} // namespace

TakenImage::TakenImage(ImageSource source)
    : previous_(s_source)
{
    s_source = source;
}

TakenImage::~TakenImage()
{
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
