/*
 * Carries a signal from its handler to the event loop through a pipe: the handler writes the
 * signal's number, the notifier on the read end wakes Drain, and Drain emits it. The pipe and the
 * earlier signal actions are globals because a plain handler is passed no object. A read end of 0
 * or more therefore also marks that an object is listening.
 */
#include "platform/EndRequests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGINT, SIGHUP};

// Read end, write end; -1 while no object listens.
int g_pipe[2] = {-1, -1};
struct sigaction g_before[kEndSignals.size()];

void OnEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

EndRequests::EndRequests(QObject* parent)
    : QObject(parent)
{
    // Non-blocking, so that the handler cannot stall on a full pipe and Drain's loop ends at an
    // empty one.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("The requests to end the program are not listened to: %s",
                 g_pipe[0] >= 0 ? "already listened to" : std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndRequests::Drain);
    struct sigaction action { };
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &action, &g_before[i]);
}

EndRequests::~EndRequests()
{
    // An object that failed to listen must leave another's pipe and handlers alone.
    if (!notifier_)
        return;
    // Handlers go back before the pipe closes, or a signal in between would write to a closed
    // descriptor.
    for (size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &g_before[i], nullptr);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void EndRequests::Drain()
{
    unsigned char byte = 0;
    int last = 0;
    // Waiting signals merge into one: 2 then 15 emits Requested(15) once.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        emit Requested(last);
}

} // namespace platform
