#pragma once

// The one online check: asks the device library whether the device at a path answers.

#include <QString>

// True when UsbFinderC_GetDeviceOnLine answers non-zero in its low byte for `path`.
bool IsDeviceOnline(const char* path);
// The same for a path held as text (Latin-1, as the library's finder calls take it).
bool IsDeviceOnline(const QString& path);
