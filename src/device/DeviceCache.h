#pragma once

// The last device image of each mouse model, kept in the per-user folder
// Device_Info/Device_CID<hh>_MID<hh>.bin so that the pages can show it while the
// mouse is offline. File: a Qt data stream holding one byte array, a 32-bit
// big-endian length 10,544 followed by the image (10,548 bytes in all).

#include "FlashDataMap.h"

#include <QString>
#include <QtGlobal>

// "Device_CID" + two upper-case hex digits + "_MID" + two hex digits + ".bin".
QString DeviceCacheName(quint8 cid, quint8 mid);
// Full path of a cache file in the per-user folder.
QString DeviceCachePath(const QString& name);

// Replaces the file atomically. An empty name (no full image arrived yet) writes
// nothing; a write failure is logged. A file in the cache's place that could not be read
// (no regular file, far larger than an image) is left as it is. True when the file was
// written.
bool WriteDeviceCache(QString name, FlashDataMap image);

// Writes the live image g_flashData under g_loadedCacheName, both copied together
// under g_flashDataMutex, so the file holds one whole image that belongs to the name.
bool WriteLiveImageToCache();

// Reads a cache file into *destination. A missing file, or one that is short, long or
// does not hold exactly one 10,544-byte image, is refused: false, and *destination
// is untouched (the caller behaves as if there were no cache).
bool ReadDeviceCache(QString name, FlashDataMap* destination);
