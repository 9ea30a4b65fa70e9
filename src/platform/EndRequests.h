#pragma once

// The requests to end the program that come from outside it, turned into a Qt signal.

#include <QObject>

class QSocketNotifier;

namespace platform {

// While an EndRequests lives, SIGTERM (a logout, a shutdown, `kill`), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal gone) no longer end the process at once: each emits
// Requested on the thread that made the object, from its event loop. The handler only writes
// one byte to a pipe that the loop watches, as nothing else is safe inside a signal handler;
// the fatal signals of the crash handler are left alone. One object at a time; its end gives
// the three signals their earlier handling back.
class EndRequests : public QObject {
    Q_OBJECT
public:
    explicit EndRequests(QObject* parent = nullptr);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // Whether the three signals reach the object (false when the pipe could not be made).
    bool Listening() const { return notifier_ != nullptr; }

signals:
    void Requested(int signal);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
