// The report dispatch: whatever header and payload the device library hands the
// report callback. Input: the first byte is the header length (0 to 15), then the
// header, then the payload. The simulated bus holds one mouse on its cable and
// keeps nothing on disk; no session is open, so follow-up requests are refused.

#include "FuzzSupport.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"
#include "platform/AppPaths.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    const QString roster = fuzz::Scratch(QStringLiteral("roster.ini"));
    fuzz::WriteFile(roster, "[Bus]\nPersist = 0\nDevices = M1\n[M1]\nKind = mouse\nPort = 3\nCable = 1\n");
    qputenv("HIDUSB_ROSTER", roster.toLocal8Bit());
    qputenv("HIDUSB_DATA", fuzz::Scratch(QStringLiteral("simbus")).toLocal8Bit());
    platform::AppPaths::setAppDirForTesting(QString::fromUtf8(KV_STAGE_DIR)); // the shipped Config.ini
    platform::AppPaths::setUserRootForTesting(fuzz::Scratch(QStringLiteral("user")));
    ConfigIni::Instance()->ReloadForTesting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t headerLength = std::min<std::size_t>(data[0] % 16, size - 1);
    // Copies of exactly the given lengths, so that a read past either end is seen.
    const QByteArray header = fuzz::Bytes(data + 1, headerLength);
    const QByteArray payload = fuzz::Bytes(data + 1 + headerLength, size - 1 - headerLength);
    std::memset(&g_flashData, 0, sizeof g_flashData);
    HidReportCallback(reinterpret_cast<const unsigned char*>(header.constData()), header.size(),
                      reinterpret_cast<const unsigned char*>(payload.constData()), payload.size());
    return 0;
}
