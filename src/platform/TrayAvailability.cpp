/*
 * Asks Qt whether a system tray exists unless a test has set the answer; the optional keeps a
 * forced false apart from no override at all.
 */
#include "platform/TrayAvailability.h"

#include <QSystemTrayIcon>

#include <optional>

namespace platform {
namespace {
std::optional<bool>& trayOverride()
{
    static std::optional<bool> available;
    return available;
}
} // namespace

bool TrayAvailable()
{
    if (trayOverride())
        return *trayOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetTrayAvailableForTesting(bool available)
{
    trayOverride() = available;
}

void ClearTrayAvailableForTesting()
{
    trayOverride().reset();
}

} // namespace platform
