// Test helper: names itself as the program does, installs the crash handler and
// then fails on purpose in the way its argument names. The per-user folder comes
// from XDG_DATA_HOME.

#include "app/ProgramStart.h"
#include "platform/AppPaths.h"
#include "platform/CrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

namespace {
volatile int* g_nowhere = nullptr;

// Recurses until the stack runs out; the frame is kept alive across the call.
int Deeper(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth == -1)
        return 0;
    return Deeper(depth + 1) + frame[0];
}

// A thread like the device worker: it prepares crash handling as the worker's
// pass does (or not, to show what that buys), then overflows its stack.
class OverflowThread : public QThread {
public:
    explicit OverflowThread(bool prepare)
        : prepare_(prepare)
    {
    }

protected:
    void run() override
    {
        if (prepare_)
            platform::PrepareCrashHandlingForThread();
        Deeper(0);
    }

private:
    bool prepare_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SetProgramIdentity();
    platform::InstallCrashHandler();

    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // The user takes the Exception folder away while the program runs: removed, or moved to
    // a folder beside the per-user folder as a trash does; or removed and made again, open to
    // the user's own group (as under a umask of 002, in the group the user's folders get).
    const QString exception = platform::AppPaths::userPath(QStringLiteral("Exception"));
    if ((mode == "segv-after-removing-the-folder" || mode == "segv-after-making-the-folder-again")
        && !QDir(exception).removeRecursively())
        return 2;
    if (mode == "segv-after-making-the-folder-again"
        && (::mkdir(QFile::encodeName(exception).constData(), 0775) != 0
            || ::chmod(QFile::encodeName(exception).constData(), 0775) != 0))
        return 2;
    if (mode == "segv-after-moving-the-folder"
        && !QDir().rename(exception, platform::AppPaths::userRoot() + QStringLiteral("/../Trash")))
        return 2;
    if (mode == "segv" || mode.startsWith("segv-after-")) {
        *g_nowhere = 1;
    } else if (mode == "throw-in-thread") {
        std::thread worker([] {
            platform::PrepareCrashHandlingForThread();
            throw std::runtime_error("nobody catches this");
        });
        worker.join();
    } else if (mode == "fpe") {
        std::raise(SIGFPE);
    } else if (mode == "overflow-in-worker" || mode == "overflow-in-unprepared-thread") {
        OverflowThread worker(mode == "overflow-in-worker");
        worker.start();
        worker.wait();
    }
    std::fputs("no crash\n", stderr);
    return 0;
}
