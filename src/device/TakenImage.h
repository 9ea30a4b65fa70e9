#pragma once

// Where the whole device image the pages are taking in came from, said by the road that hands
// it over: a read of the mouse, the model's cached image, or the program's own image.

#include "FlashDataMap.h"

#include <cstdint>

enum class ImageSource {
    Mouse,   // read from the mouse just now
    Cached,  // the model's cached image, as old as the session that wrote it
    Program, // g_flashData: the last read with the program's own changes since (sends, a profile)
};

// GUI thread: while an object lives, the image being handed to the pages is of `source`; outside
// every one, the program's own image. Nested objects give back the source before them.
class TakenImage {
public:
    explicit TakenImage(ImageSource source);
    ~TakenImage();
    TakenImage(const TakenImage&) = delete;
    TakenImage& operator=(const TakenImage&) = delete;

    static ImageSource Source();
    // The source of a whole image the device side hands over on SigUpDataLightUIButton: the
    // cached one while the worker shows it (g_showingCachedImage), else a read of the mouse.
    static ImageSource OfDeviceSignal();

    // What a page shows of a whole image the device side hands over (SigUpDataLightUIButton,
    // SigUpDataLightLight, SigUpDataLightSensor, SigUpDataDPILed): the copy was taken when it
    // was sent, and a change the user made before the page takes it has gone to the mouse
    // since. While the report thread hands a read of the mouse out (ImageHandOut), the live
    // image as it stands now (the read with those changes); otherwise, and for the cached
    // image, the image as handed.
    static FlashDataMap ToShow(const FlashDataMap& handed);
    // A field the mouse reported by itself, by the same rule: while it is handed out, the live
    // image's field (the reported value, or the change the user made since); else `handed`.
    static int FieldToShow(uint8_t FlashDataMap::*field, int handed);

private:
    const ImageSource previous_;
};

// Report thread: while an object lives, the images and fields it hands to the pages are copies
// of the live image taken as it goes (see TakenImage::ToShow).
class ImageHandOut {
public:
    ImageHandOut();
    ~ImageHandOut();
    ImageHandOut(const ImageHandOut&) = delete;
    ImageHandOut& operator=(const ImageHandOut&) = delete;
};
