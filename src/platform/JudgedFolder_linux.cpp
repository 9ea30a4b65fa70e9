#include "platform/JudgedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include <fcntl.h>

namespace platform {
namespace {

// What the searches' threads and the listing share, under its lock.
struct Kept {
    std::unique_ptr<FolderWatch> watch;
    QHash<QByteArray, PathFault> files;
};

struct Shared {
    std::mutex mutex;
    std::condition_variable judged; // a Judging of the folder expected has ended
    QByteArray expected;            // the folder a search keeps; empty: none
    quint64 expectation = 0;        // counts Expect() calls: a search keeps for the last one
    int judging = 0;                // the searches judging the folder expected now
    std::optional<Kept> kept;
};

Shared& State()
{
    static Shared shared;
    return shared;
}

QByteArray Cleaned(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

void JudgedFolder::Expect(const QString& path)
{
    Shared& shared = State();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.expected = path.isEmpty() ? QByteArray() : Cleaned(path);
    ++shared.expectation;
    shared.kept.reset();
}

std::optional<JudgedFolder> JudgedFolder::Take(const QString& path, int fd)
{
    Shared& shared = State();
    const QByteArray folder = Cleaned(path);
    std::optional<Kept> kept;
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        if (shared.expected.isEmpty() || shared.expected != folder)
            return std::nullopt;
        // Judged on the search's thread, as this thread would judge it: waited for, not done twice.
        shared.judged.wait(lock, [&shared] { return shared.judging == 0; });
        kept = std::move(shared.kept);
        shared.kept.reset();
        // The listing follows the folder from now on: no search keeps it until it is expected again.
        shared.expected.clear();
    }
    struct stat opened { };
    if (!kept || ::fstat(fd, &opened) != 0 || quint64(opened.st_dev) != kept->watch->Device()
        || quint64(opened.st_ino) != kept->watch->Inode())
        return std::nullopt;
    const std::optional<std::vector<QByteArray>> changed = kept->watch->TakeChanged();
    if (!changed)
        return std::nullopt;
    JudgedFolder judged;
    for (const QByteArray& name : *changed) {
        // A name given to a file is told, not the name it had: any file judged may be its other.
        struct stat entry { };
        if (::fstatat(fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(entry.st_mode)
            && entry.st_nlink > 1)
            return std::nullopt;
        judged.changed_.insert(name);
    }
    judged.files_ = std::move(kept->files);
    return judged;
}

bool JudgedFolder::BeingJudged(const QString& path)
{
    Shared& shared = State();
    const QByteArray folder = Cleaned(path);
    const std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.judging > 0 && shared.expected == folder;
}

std::optional<PathFault> JudgedFolder::FaultOf(const char* name) const
{
    // Looked up without a copy of the name.
    const QByteArray key = QByteArray::fromRawData(name, int(std::strlen(name)));
    const auto found = files_.constFind(key);
    // The other name of a file of two may be the one that went.
    if (found == files_.cend() || changed_.contains(key) || (*found == PathFault::SecondName && !changed_.isEmpty()))
        return std::nullopt;
    return *found;
}

JudgedFolder::Judging::Judging(const QByteArray& lexical, const QByteArray& real)
{
    Shared& shared = State();
    quint64 expectation = 0;
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.expected.isEmpty() || lexical != shared.expected)
            return;
        expectation = shared.expectation;
    }
    // Set before the entries are read: every change after their look is told. Where none can
    // be set, nothing is kept, and no listing waits for it.
    watch_ = FolderWatch::Start(real);
    if (!watch_)
        return;
    const std::lock_guard<std::mutex> lock(shared.mutex);
    if (expectation == shared.expectation && !shared.expected.isEmpty()) {
        ++shared.judging;
        expected_ = expectation;
    }
}

JudgedFolder::Judging::~Judging()
{
    if (expected_ == 0)
        return;
    Shared& shared = State();
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        --shared.judging;
        if (done_ && expected_ == shared.expectation && !shared.expected.isEmpty())
            shared.kept = Kept{std::move(watch_), std::move(files_)};
    }
    shared.judged.notify_all();
}

void JudgedFolder::Judging::Note(const QByteArray& name, const struct stat& entry, PathFault fault)
{
    if (expected_ != 0 && S_ISREG(entry.st_mode))
        files_.insert(name, fault);
}

void JudgedFolder::Judging::Done()
{
    done_ = true;
}

} // namespace platform
