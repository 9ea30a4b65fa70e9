#include "platform/CrashHandler.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kNameLength = 23; // "yyyy_MM_dd_hh_mm_ss.dmp"
constexpr size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 64;

constexpr char kFolderName[] = "Exception";
constexpr char kAccessAcl[] = "system.posix_acl_access";

// Everything the handler needs is prepared here at install time: the handler
// itself only formats into these buffers and calls open/write/close. The folders
// are held open, judged by the one rule at install time: the handler reaches the
// dump through them, never through a path that may lead elsewhere by then.
struct CrashState {
    int root = -1;   // the per-user folder
    int folder = -1; // its Exception folder, when it stood at install time
    // What stood under the name Exception at install time, as the folder rule saw it: the
    // folder held, which a link of the user's in its place leads to.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    char header[256] = {};
    long utcOffset = 0;
};
CrashState g_crash;

// The folder `path`, opened, when the way to it keeps the rule and it is what was opened.
int OpenJudgedFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat opened { };
    struct stat named { };
    if (fd >= 0
        && (::fstat(fd, &opened) != 0 || !AppPaths::mayUse(path) || ::stat(native.constData(), &named) != 0
            || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseFolders()
{
    for (int* fd : {&g_crash.root, &g_crash.folder}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Whether the Exception folder held still stands under its name in the per-user folder held
// (without one, whether it still stands at all): the name leads to what stood there at install
// time, itself or through a link of the user's, as the folder rule follows one. One the user
// removed, or moved away to the trash, takes no dump.
bool HeldFolderStands()
{
    struct stat held { };
    if (::fstat(g_crash.folder, &held) != 0 || held.st_nlink == 0)
        return false;
    if (g_crash.root < 0)
        return true;
    struct stat named { };
    if (::fstatat(g_crash.root, kFolderName, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(named.st_mode) && (named.st_uid != ::geteuid() || ::fstatat(g_crash.root, kFolderName, &named, 0) != 0))
        return false;
    return named.st_dev == g_crash.folderDevice && named.st_ino == g_crash.folderInode;
}

// Whether the folder `fd`, of the user's, is the user's alone now: no other-write bit, and no
// group write, or the group write of the user's own group taken away first (as under a umask of
// 002, where the user made it again) as the folder rule closes the user's open folders: whether
// that group holds others is not asked here, since the handler cannot read the group database
// and a start reads it only where a file needs it. With an access ACL the group bits are its
// mask and its entries are not read here: it counts as open. (fgetxattr and fchmod are one
// system call each, as safe in the handler as fstat.)
bool KeptToUser(int fd, const struct stat& folder)
{
    if (folder.st_mode & S_IWOTH)
        return false;
    if (!(folder.st_mode & S_IWGRP))
        return true;
    return folder.st_gid == ::getegid() && ::fgetxattr(fd, kAccessAcl, nullptr, 0) <= 0
           && ::fchmod(fd, folder.st_mode & S_IRWXU) == 0;
}

// The Exception folder: the one held while it stands, or one made (again) now in the per-user
// folder held, a real folder of the user's that no one else may write (KeptToUser).
int DumpFolder()
{
    if (g_crash.folder >= 0 && HeldFolderStands())
        return g_crash.folder;
    if (g_crash.root < 0)
        return -1;
    ::mkdirat(g_crash.root, kFolderName, 0700); // EEXIST among the errors: judged below
    const int fd = ::openat(g_crash.root, kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder { };
    if (fd >= 0 && (::fstat(fd, &folder) != 0 || folder.st_uid != ::geteuid() || !KeptToUser(fd, folder))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CopyBytes(char* target, size_t capacity, const QByteArray& bytes)
{
    const size_t n = std::min(capacity - 1, size_t(bytes.size()));
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

void PutDigits(char* out, long long value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// Writes the 23 characters of the dump name (no terminator). Plain arithmetic
// only, so the signal handler may call it.
void FormatDumpName(char* out, long long seconds, long utcOffset)
{
    long long local = seconds + utcOffset;
    long long days = local / 86400;
    long long secondOfDay = local % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Civil date from a day count since 1970-01-01 (proleptic Gregorian).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    PutDigits(out, year, 4);
    out[4] = '_';
    PutDigits(out + 5, month, 2);
    out[7] = '_';
    PutDigits(out + 8, day, 2);
    out[10] = '_';
    PutDigits(out + 11, secondOfDay / 3600, 2);
    out[13] = '_';
    PutDigits(out + 14, secondOfDay / 60 % 60, 2);
    out[16] = '_';
    PutDigits(out + 17, secondOfDay % 60, 2);
    std::memcpy(out + 19, ".dmp", 4);
}

void WriteText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        text += n;
        left -= size_t(n);
    }
}

void WriteNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    int i = int(sizeof digits) - 1;
    digits[i] = '\0';
    do {
        const unsigned d = unsigned(value % base);
        digits[--i] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value != 0 && i > 0);
    WriteText(fd, digits + i);
}

void WriteSigned(int fd, long long value)
{
    if (value < 0) {
        WriteText(fd, "-");
        WriteNumber(fd, 0ULL - static_cast<unsigned long long>(value), 10);
    } else {
        WriteNumber(fd, static_cast<unsigned long long>(value), 10);
    }
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void WriteDump(int sig, const siginfo_t* info)
{
    const int folder = DumpFolder();
    if (folder < 0)
        return;
    char name[kNameLength + 1];
    FormatDumpName(name, static_cast<long long>(::time(nullptr)), g_crash.utcOffset);
    name[kNameLength] = '\0';
    // A new file: a dump of the same second (a file of the user's) is replaced, but nothing
    // planted in the dump's place (a link, or a second name of another file) is written through.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::openat(folder, name, flags, 0600);
    struct stat standing { };
    if (fd < 0 && errno == EEXIST && ::fstatat(folder, name, &standing, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(standing.st_mode) && standing.st_uid == ::geteuid() && ::unlinkat(folder, name, 0) == 0)
        fd = ::openat(folder, name, flags, 0600);
    if (fd < 0)
        return;

    WriteText(fd, g_crash.header);
    WriteText(fd, "\nsignal ");
    WriteSigned(fd, sig);
    WriteText(fd, " (");
    WriteText(fd, SignalName(sig));
    WriteText(fd, ")\nsi_code ");
    WriteSigned(fd, info ? info->si_code : 0);
    if (info && info->si_code > 0) { // raised by the kernel: the faulting address means something
        WriteText(fd, "\naddress 0x");
        WriteNumber(fd, reinterpret_cast<unsigned long long>(info->si_addr), 16);
    }
    WriteText(fd, "\nthread ");
    WriteSigned(fd, static_cast<long long>(::syscall(SYS_gettid)));
    WriteText(fd, "\nframes:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void HandleFatalSignal(int sig, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    WriteDump(sig, info);
    errno = savedErrno;
    // SA_RESETHAND has restored the default action; the signal stays blocked
    // until this handler returns and then ends the process.
    ::raise(sig);
}

} // namespace

QByteArray CrashDumpFileName(qint64 secondsSinceEpoch, int utcOffsetSeconds)
{
    char name[kNameLength];
    FormatDumpName(name, secondsSinceEpoch, utcOffsetSeconds);
    return QByteArray(name, int(kNameLength));
}

void PrepareCrashHandlingForThread()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // the thread has one already
    // The stack must outlive every signal the thread may take, so it is owned
    // by the thread and released only when the thread ends.
    thread_local std::unique_ptr<char[]> stackMemory(new char[kAltStackSize]);
    stack_t stack{};
    stack.ss_sp = stackMemory.get();
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, nullptr);
}

void InstallCrashHandler()
{
    // No dump goes into a per-user folder refused at start, nor into an Exception folder
    // (or a link in its place) that another user placed there. A folder is made only where
    // the way to it passes.
    CloseFolders();
    const QString folder = AppPaths::userPath(QLatin1String(kFolderName));
    if (AppPaths::mayUse(folder) && AppPaths::makeFolder(AppPaths::userRoot())) {
        g_crash.root = OpenJudgedFolder(AppPaths::userRoot());
        if (QFileInfo::exists(folder))
            g_crash.folder = OpenJudgedFolder(folder);
        struct stat held { };
        if (g_crash.folder >= 0 && ::fstat(g_crash.folder, &held) == 0) {
            g_crash.folderDevice = held.st_dev;
            g_crash.folderInode = held.st_ino;
        }
    }
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("KV390X");
    const QString version = QCoreApplication::applicationVersion();
    CopyBytes(g_crash.header, sizeof g_crash.header,
              (program + QLatin1Char(' ') + (version.isEmpty() ? QStringLiteral("-") : version)).toUtf8());
    g_crash.utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    // The first backtrace() loads the unwinder, which must not happen inside the handler.
    void* frame[1];
    ::backtrace(frame, 1);

    PrepareCrashHandlingForThread();

    struct sigaction action { };
    action.sa_sigaction = HandleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : kFatalSignals)
        ::sigaction(sig, &action, nullptr);
}

} // namespace platform
