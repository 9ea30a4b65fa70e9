// The shipped usersetting/Config.ini, with its Base64 identity values: every kind
// of read the program makes gives a value or the safe default.

#include "FuzzSupport.h"

#include "device/ConfigIni.h"
#include "platform/AppPaths.h"

// Writes each input as Config.ini in a scratch application folder and reads a fixed set of groups
// and keys through the shared ConfigIni object, then gives the same bytes to the Base64 decoder
// directly. The folder and the redirected application path are set up here, once, before the first
// input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    QDir().mkpath(fuzz::Scratch(QStringLiteral("app/usersetting")));
    platform::AppPaths::setAppDirForTesting(fuzz::Scratch(QStringLiteral("app")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(fuzz::Scratch(QStringLiteral("app/usersetting/Config.ini")), bytes);
    ConfigIni* config = ConfigIni::Instance();
    // The instance outlives each run, so the new file has to be loaded before its values are read.
    config->ReloadForTesting();

    for (const QString& group : {QStringLiteral("Option"), QStringLiteral("Drive1")}) {
        for (const QString& key :
             {QStringLiteral("Ver"), QStringLiteral("DeviceTotal"), QStringLiteral("Sensor"), QStringLiteral("USB_PID"),
              QStringLiteral("Wireless_PID"), QStringLiteral("DPIMaxGrade"), QStringLiteral("MM")}) {
            // Results are dropped here: these reads only have to return.
            config->Value(group, key);
            config->ValueList(group, key);
            config->IntValue(group, key);
            const QString colour = config->ColorText(group, key);
            // Two commas make three items: 1,2,3 passes and 1,2 does not.
            fuzz::Check(colour.isEmpty() || colour.count(QLatin1Char(',')) >= 2, "a colour has three items");
        }
    }

    bool ok = false;
    const QString decoded = ConfigIni::DecodeBase64(QString::fromUtf8(bytes), &ok);
    fuzz::Check(ok || decoded.isEmpty(), "a value that is not Base64 decodes to nothing");
    return 0;
}
