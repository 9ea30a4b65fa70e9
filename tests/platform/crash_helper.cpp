// Test helper: installs the crash handler and then fails on purpose in the way
// its argument names. The per-user folder comes from XDG_DATA_HOME.

#include "platform/CrashHandler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {
volatile int* g_nowhere = nullptr;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KV390X"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2.0"));
    platform::InstallCrashHandler();

    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "segv") {
        *g_nowhere = 1;
    } else if (mode == "throw-in-thread") {
        std::thread worker([] {
            platform::PrepareCrashHandlingForThread();
            throw std::runtime_error("nobody catches this");
        });
        worker.join();
    } else if (mode == "fpe") {
        std::raise(SIGFPE);
    }
    std::fputs("no crash\n", stderr);
    return 0;
}
