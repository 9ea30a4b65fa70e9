#pragma once

// Where the whole device image the pages are taking in came from, said by the road that hands
// it over: a read of the mouse, the model's cached image, or the program's own image.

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

private:
    const ImageSource previous_;
};
