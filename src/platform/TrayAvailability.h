#pragma once

namespace platform {

// Whether the desktop offers a system tray. Without one, hiding the window
// would leave it unreachable, so the minimise buttons minimise instead.
bool TrayAvailable();

// Tests take the tray road (or not) whatever the platform offers.
void SetTrayAvailableForTesting(bool available);
void ClearTrayAvailableForTesting();

} // namespace platform
