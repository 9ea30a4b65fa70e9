#pragma once

// The real program as a user runs it: a copy of the staged program folder (the executable, its
// libraries and the shipped data) in a folder named by bytes, started in a process of its own with
// an environment of the test's, the files it opens in its own folder traced until it has settled.

#include "NativeNames.h"
#include "tst_e2e_ownprocess.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>

#include <cstdio>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace staged {

// Copies the staged program folder to the native path `to` (whose folder stands): copied into the
// folder `work`, under a name that is text, then moved to `to` by its bytes.
inline bool CopyStage(const QString& work, const QByteArray& to)
{
    const QString plain = work + QStringLiteral("/copying");
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(KV_STAGE_DIR), plain}) != 0)
        return false;
    return ::rename(QFile::encodeName(plain).constData(), to.constData()) == 0;
}

// The files opened below a folder (all of its folders watched), by their native paths from there.
class OpenedFiles {
public:
    explicit OpenedFiles(const QByteArray& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        Watch(folder, QByteArray());
        for (const QByteArray& entry : kvtest::NativeEntriesUnder(folder)) {
            struct stat status { };
            if (::lstat((folder + entry).constData(), &status) == 0 && S_ISDIR(status.st_mode))
                Watch(folder + entry, entry);
        }
    }
    ~OpenedFiles()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // Whether a file was opened since the last call.
    bool Take()
    {
        bool more = false;
        alignas(inotify_event) char buffer[8192];
        ssize_t size = 0;
        while (fd_ >= 0 && (size = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && !(event->mask & IN_ISDIR)) {
                    more = true;
                    opened_.insert(folders_.value(event->wd) + '/' + event->name);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return more;
    }
    const QSet<QByteArray>& Opened() const { return opened_; }

private:
    void Watch(const QByteArray& native, const QByteArray& from)
    {
        const int watch = fd_ >= 0 ? ::inotify_add_watch(fd_, native.constData(), IN_OPEN) : -1;
        if (watch >= 0)
            folders_.insert(watch, from);
    }

    int fd_;
    QHash<int, QByteArray> folders_;
    QSet<QByteArray> opened_;
};

struct Run {
    bool ended = false;      // it started, settled or told, and ended when asked to
    QSet<QByteArray> opened; // the files it opened in its folder, as "/usersetting/Config.ini"
    QByteArray errors;       // what it wrote to its error output
};

// The line the program writes where it cannot reach its own folder, and shows as its notice.
inline QByteArray UnreachedNotice()
{
    return QByteArrayLiteral("cannot reach its own files");
}

// Runs the program of the copied folder `folder` (a native path) with `environment`, without a
// /proc (a mount namespace of its own, an empty /proc mounted in it) when `withoutProc`; until
// it has read its Config.ini and every file of `awaited`, and opened nothing more for two seconds
// (the window and its pages built: the program opens some files later on, from timers), or has
// told that it cannot reach its folder, within a minute; then asks it to end.
inline Run RunStaged(const QByteArray& folder, QProcessEnvironment environment, bool withoutProc,
                     const QSet<QByteArray>& awaited = {})
{
    // The program's path by its bytes: an argument is handed on as text, a variable by its bytes.
    ownprocess::SetByBytes(&environment, "KV_STAGED_PROGRAM", folder + "/KV390X");
    const QString start = QStringLiteral("exec \"$KV_STAGED_PROGRAM\"");
    OpenedFiles trace(folder); // before the start: the executable and its libraries are opened first
    QProcess program;
    program.setProcessEnvironment(environment);
    if (withoutProc)
        program.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                  QStringLiteral("mount -t tmpfs none /proc && ") + start});
    else
        program.start(QStringLiteral("sh"), {QStringLiteral("-c"), start});
    Run run;
    if (!program.waitForStarted(10000))
        return run;
    QElapsedTimer all;
    QElapsedTimer quiet;
    all.start();
    quiet.start();
    bool done = false;
    while (!done && all.elapsed() < 60000 && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        run.errors += program.readAllStandardError();
        if (trace.Take())
            quiet.restart();
        const bool read = trace.Opened().contains("/usersetting/Config.ini") && trace.Opened().contains(awaited);
        done = (read && quiet.elapsed() > 2000) || (run.errors.contains(UnreachedNotice()) && quiet.elapsed() > 1000);
    }
    // What it opens as it ends is not counted.
    trace.Take();
    run.opened = trace.Opened();
    if (program.state() == QProcess::Running) {
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!program.waitForFinished(15000))
            program.kill();
        program.waitForFinished(5000);
    }
    run.errors += program.readAllStandardError();
    run.ended = done;
    if (!run.errors.isEmpty())
        std::fprintf(stderr, "the program's error output:\n%s\n", run.errors.constData());
    return run;
}

} // namespace staged
