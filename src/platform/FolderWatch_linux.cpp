#include "platform/FolderWatch.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform {
namespace {

// File systems that change only through this system's own calls, each of which the watch
// is told of: a folder on any other one is left to its times.
constexpr std::array<unsigned long, 15> LocalFileSystems = {
    EXT4_SUPER_MAGIC,      // ext2, ext3 and ext4
    BTRFS_SUPER_MAGIC,     // Btrfs
    XFS_SUPER_MAGIC,       // XFS
    F2FS_SUPER_MAGIC,      // F2FS
    TMPFS_MAGIC,           // tmpfs
    RAMFS_MAGIC,           // ramfs
    OVERLAYFS_SUPER_MAGIC, // overlay (a container's)
    MSDOS_SUPER_MAGIC,     // FAT
    EXFAT_SUPER_MAGIC,     // exFAT
    NILFS_SUPER_MAGIC,     // NILFS
    REISERFS_SUPER_MAGIC,  // ReiserFS
    0x2FC12FC1,            // ZFS
    0xCA451A4E,            // bcachefs
    0x7366746E,            // NTFS (the kernel's ntfs3)
    0x5346544E,            // NTFS (the kernel's older driver)
};

// An entry's attributes too: its mode and owner decide whether the program uses it.
constexpr uint32_t WatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF
                                    | IN_MOVE_SELF | IN_ONLYDIR;
// Events after which the watch cannot tell any more: changes dropped, the folder gone from
// its place, the watch ended.
constexpr uint32_t WatchLost = IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Room for many events, and at least one with the longest name.
constexpr size_t EventBufferBytes = 16 * 1024;

bool LocalFileSystem(const QByteArray& path)
{
    struct statfs system { };
    return ::statfs(path.constData(), &system) == 0
           && std::find(LocalFileSystems.cbegin(), LocalFileSystems.cend(), (unsigned long)(system.f_type))
                  != LocalFileSystems.cend();
}

} // namespace

FolderWatch::FolderWatch(Descriptor fd, quint64 device, quint64 inode)
    : fd_(std::move(fd))
    , device_(device)
    , inode_(inode)
{
}

std::unique_ptr<FolderWatch> FolderWatch::Start(const QString& path)
{
    return Start(QFile::encodeName(path));
}

std::unique_ptr<FolderWatch> FolderWatch::Start(const QByteArray& native)
{
    Descriptor fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (fd.get() < 0)
        return nullptr;
    // The folder watched is the one the path led to before and after the watch was set.
    struct stat before { };
    struct stat after { };
    if (::stat(native.constData(), &before) != 0 || !LocalFileSystem(native)
        || ::inotify_add_watch(fd.get(), native.constData(), WatchedChanges) < 0
        || ::stat(native.constData(), &after) != 0 || before.st_dev != after.st_dev || before.st_ino != after.st_ino)
        return nullptr;
    return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(fd), quint64(after.st_dev), quint64(after.st_ino)));
}

std::optional<std::vector<QByteArray>> FolderWatch::TakeChanged()
{
    std::vector<QByteArray> names;
    alignas(inotify_event) std::array<char, EventBufferBytes> buffer;
    while (!lost_) {
        const ssize_t size = ::read(fd_.get(), buffer.data(), buffer.size());
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0) {
            lost_ = size == 0 || errno != EAGAIN;
            break;
        }
        for (ssize_t at = 0; at < size;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            if (event.mask & WatchLost)
                lost_ = true;
            else if (event.len > 0)
                names.emplace_back(buffer.data() + at + sizeof event); // padded with NULs
            at += ssize_t(sizeof event + event.len);
        }
    }
    if (lost_)
        return std::nullopt;
    return names;
}

} // namespace platform
