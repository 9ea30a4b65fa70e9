#pragma once

// The home page's device tiles: the USB-change callback that rescans the bus, the
// tile builder and the refresh of one tile. GUI thread only.

#include <QString>

// The home page's USB-change callback (registered with StartUsbChanged(HomeScanCallback, 600)).
void HomeScanCallback();

// Throws the tiles away and builds them again from g_homeDevices, three to a page.
void RebuildDeviceTiles();

// Re-identifies the device of tile `index` and sets the tile's picture and marks.
void UpdateDeviceTile(int index);

// The tile number in an object name "btn<n>": every "btn" removed, the rest read
// as a decimal number; 0 when it is not one.
int TileIndexFromName(const QString& objectName);

// Held while a tile's click is being handled. The click may open modal dialogs,
// during which a rescan rebuilds the tiles; the tiles it drops are then only
// hidden, and deleted once the last click scope has ended, so that the button
// whose clicked() is still being delivered stays alive.
class TileClickScope {
public:
    TileClickScope();
    ~TileClickScope();
    TileClickScope(const TileClickScope&) = delete;
    TileClickScope& operator=(const TileClickScope&) = delete;
};
