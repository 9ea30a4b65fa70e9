#include "platform/InstallerLauncher.h"

#include "platform/ServiceInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace platform {
namespace {

class ProcessLauncher : public InstallerLauncher {
public:
    LaunchResult runAndWait(const QString& filePath) override
    {
        LaunchResult result;
        const QFileInfo info(filePath);
        QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess process;
        process.setProgram(info.absoluteFilePath());
        process.setArguments({});
        process.setWorkingDirectory(info.absolutePath());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QIODevice::NotOpen);
        if (!process.waitForStarted(-1)) {
            result.errorCode = int(process.error());
            result.error = process.errorString();
            return result;
        }
        result.started = true;
        process.waitForFinished(-1);
        result.exitCode = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
        return result;
    }
};

} // namespace

InstallerLauncher& InstallerLauncher::instance()
{
    return ServiceInstance<InstallerLauncher>::get<ProcessLauncher>();
}

void InstallerLauncher::setInstanceForTesting(InstallerLauncher* launcher)
{
    ServiceInstance<InstallerLauncher>::replace(launcher);
}

} // namespace platform
