/*
 * Turns a stream of save results into one notice per run of failures. Note keeps a state for each
 * cause, while NoteFile picks out files that may not be used and has them remembered one by one.
 * Failures that come before a receiver is connected to Failed are kept until TellUntold emits
 * them. The state is shared by all threads behind one mutex, which is released before a signal is
 * emitted.
 */
#include "device/SaveFailures.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

// Must cover the highest SaveCause value plus one (UserFolder is 4), because the cause is the
// index into the state array and at() throws beyond it.
constexpr size_t CauseCount = 5;

enum class State { Saved, Untold, Told };

// The state of the last save of each cause, and the files refused by the one rule that were
// told, or wait to be, since a save of them last worked. A std::mutex: the device library's
// threads note failures too.
struct Causes {
    std::mutex mutex;
    std::array<State, CauseCount> state{};
    QSet<QString> refusedFiles;
    QStringList untoldFiles;
    QStringList namedAtTheStart;
};

QString Clean(const QString& file)
{
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

Causes& Shared()
{
    static Causes causes;
    return causes;
}

} // namespace

bool SaveFailures::Heard() const
{
    static const QMetaMethod failed = QMetaMethod::fromSignal(&SaveFailures::Failed);
    return isSignalConnected(failed);
}

SaveFailures* SaveFailures::Instance()
{
    static SaveFailures* const instance = new SaveFailures;
    return instance;
}

void SaveFailures::Note(SaveCause cause, bool saved)
{
    Causes& causes = Shared();
    std::unique_lock<std::mutex> locker(causes.mutex);
    State& state = causes.state.at(size_t(cause));
    if (saved) {
        state = State::Saved;
        return;
    }
    if (state != State::Saved)
        return;
    // Told without an emit: this cause stays silent until a save of it succeeds, even if
    // UserFolder recovers first.
    if (cause != SaveCause::UserFolder && causes.state.at(size_t(SaveCause::UserFolder)) != State::Saved) {
        state = State::Told;
        return;
    }
    if (!Instance()->Heard()) {
        state = State::Untold;
        return;
    }
    state = State::Told;
    // A directly connected slot may call Note again, and locking a std::mutex twice on one thread
    // would deadlock.
    locker.unlock();
    emit Instance()->Failed(int(cause));
}

void SaveFailures::NoteFile(SaveCause cause, bool saved, const QString& file)
{
    if (saved) {
        Causes& causes = Shared();
        const std::lock_guard<std::mutex> locker(causes.mutex);
        causes.refusedFiles.remove(file);
        causes.namedAtTheStart.removeAll(Clean(file));
    } else if (!platform::AppPaths::mayUse(file)) {
        if (platform::AppPaths::userRootRefusal() == platform::UserRootRefusal::None)
            NoteRefused(file);
        else
            Note(SaveCause::UserFolder, false);
        // The state of `cause` stays untouched, so a later ordinary failure of it can still be
        // told.
        return;
    }
    Note(cause, saved);
}

void SaveFailures::NoteRefused(const QString& file)
{
    Causes& causes = Shared();
    std::unique_lock<std::mutex> locker(causes.mutex);
    if (causes.refusedFiles.contains(file))
        return;
    causes.refusedFiles.insert(file);
    // Heard looks at Failed alone, so a receiver must connect FileRefused before Failed or a
    // refusal in between is lost.
    if (!Instance()->Heard()) {
        causes.untoldFiles.append(file);
        return;
    }
    locker.unlock();
    emit Instance()->FileRefused(file);
}

void SaveFailures::NamedAtTheStart(const QStringList& entries)
{
    Causes& causes = Shared();
    const std::lock_guard<std::mutex> locker(causes.mutex);
    causes.namedAtTheStart << entries;
}

bool SaveFailures::StillNamed(const QString& file)
{
    const QString path = Clean(file);
    Causes& causes = Shared();
    const std::lock_guard<std::mutex> locker(causes.mutex);
    return std::any_of(causes.namedAtTheStart.cbegin(), causes.namedAtTheStart.cend(), [&path](const QString& named) {
        // The added slash keeps a named "/a/b" from matching "/a/bc", while "/a/b/c" still
        // matches.
        return path == named || path.startsWith(named + QLatin1Char('/'));
    });
}

void SaveFailures::TellUntold()
{
    std::vector<int> untold;
    QStringList untoldFiles;
    {
        Causes& causes = Shared();
        const std::lock_guard<std::mutex> locker(causes.mutex);
        for (size_t cause = 0; cause < CauseCount; ++cause) {
            if (causes.state.at(cause) == State::Untold) {
                // Marked under the lock before the emit, so a failure noted meanwhile is not told
                // twice.
                causes.state.at(cause) = State::Told;
                untold.push_back(int(cause));
            }
        }
        untoldFiles.swap(causes.untoldFiles);
    }
    for (int cause : untold)
        emit Instance()->Failed(cause);
    for (const QString& file : untoldFiles)
        emit Instance()->FileRefused(file);
}

void SaveFailures::ResetForTesting()
{
    Causes& causes = Shared();
    const std::lock_guard<std::mutex> locker(causes.mutex);
    causes.state.fill(State::Saved);
    causes.refusedFiles.clear();
    causes.untoldFiles.clear();
    causes.namedAtTheStart.clear();
}
