#include "platform/InstallerLauncher.h"

#include "platform/GivenEnvironment.h"
#include "platform/InstallerFile.h"
#include "platform/ServiceInstance.h"

#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

// Started as /proc/self/fd/<n>: the kernel runs the file the descriptor holds, and the
// descriptor is left open in the child (closed on exec everywhere else), so that the
// interpreter of a "#!" script opens the same file by the same name.
class DescriptorProcess : public QProcess {
public:
    explicit DescriptorProcess(int descriptor)
        : descriptor_(descriptor)
    {
        setProgram(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
    }

protected:
    void setupChildProcess() override { ::fcntl(descriptor_, F_SETFD, 0); }

private:
    int descriptor_;
};

class ProcessLauncher : public InstallerLauncher {
public:
    LaunchResult runAndWait(const InstallerFile& installer) override
    {
        LaunchResult result;
        if (!installer.isOpen()) {
            result.errorCode = int(QProcess::FailedToStart);
            result.error = installer.error();
            return result;
        }
        ::fchmod(installer.descriptor(), S_IRUSR | S_IWUSR | S_IXUSR);

        DescriptorProcess process(installer.descriptor());
        process.setArguments({});
        process.setWorkingDirectory(QFileInfo(installer.path()).absolutePath());
        process.setProcessEnvironment(GivenEnvironment());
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
