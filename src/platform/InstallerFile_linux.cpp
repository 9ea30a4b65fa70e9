#include "platform/InstallerFile.h"

#include "platform/FolderRule.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

InstallerFile::InstallerFile(const QString& path)
    : path_(path)
{
    // Without waiting: a FIFO in its place is refused below, not read.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    struct stat file { };
    // The user's own, as every file of the per-user folder (OpenedFileFault): one name, and no
    // one else may write it.
    if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)
        || OpenedFileFault(descriptor, ::geteuid()) != PathFault::None) {
        error_ = QStringLiteral("not a regular file of this user's own");
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
}

InstallerFile::~InstallerFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool InstallerFile::openReader(QFile* reader) const
{
    return isOpen() && reader->open(descriptor_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && reader->seek(0);
}

} // namespace platform
