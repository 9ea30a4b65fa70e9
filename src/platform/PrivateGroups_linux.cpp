#include "platform/PrivateGroups.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr size_t MaxBufferSize = size_t(1) << 20;

size_t LookUpBufferSize()
{
    const long size = std::max(::sysconf(_SC_GETPW_R_SIZE_MAX), ::sysconf(_SC_GETGR_R_SIZE_MAX));
    return size_t(size > 0 ? size : 16384);
}

// The file a database is read from: the one the account wrapper is told to use (the tests'
// own databases), else the system's. Asked once: the environment is not read again while other
// threads may change it.
std::string DatabaseFile(const char* wrapperVariable, const char* system)
{
    const char* told = std::getenv(wrapperVariable);
    return told && *told ? told : system;
}

const std::string& AccountsFile()
{
    static const std::string file = DatabaseFile("NSS_WRAPPER_PASSWD", "/etc/passwd");
    return file;
}

const std::string& GroupsFile()
{
    static const std::string file = DatabaseFile("NSS_WRAPPER_GROUP", "/etc/group");
    return file;
}

// What tells that a database file changed: a write moves its change time, a file put in its
// place its inode.
struct FileStamp {
    bool stands = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp Of(const char* path)
    {
        FileStamp stamp;
        struct stat file { };
        if (::stat(path, &file) == 0)
            stamp = {true, file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
        return stamp;
    }
    bool operator==(const FileStamp& other) const
    {
        return stands == other.stands && device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct DatabaseStamps {
    FileStamp accounts = FileStamp::Of(AccountsFile().c_str());
    FileStamp groups = FileStamp::Of(GroupsFile().c_str());
    bool operator==(const DatabaseStamps& other) const { return accounts == other.accounts && groups == other.groups; }
};

// Every entry of a database in one pass, `take` called with each; false when the pass broke
// off. `next` is getpwent_r or getgrent_r: the entry it fills in the buffer, enlarged and
// asked again for the same entry where it does not fit.
template <typename Entry, typename Next, typename Take>
bool EachEntry(Next next, std::vector<char>& buffer, Take take)
{
    Entry entry{};
    Entry* found = nullptr;
    int failure = 0;
    while ((failure = next(&entry, buffer.data(), buffer.size(), &found)) == 0
           || (failure == ERANGE && buffer.size() < MaxBufferSize)) {
        if (failure == ERANGE)
            buffer.resize(buffer.size() * 2);
        else
            take(entry);
    }
    return failure == ENOENT;
}

// What the databases said of one user's groups, read in one pass through each.
struct Reading {
    uid_t user = 0;
    DatabaseStamps stamps;
    bool whole = false;         // both passes ended
    std::vector<gid_t> named;   // the groups whose first entry bears the user's name
    std::vector<gid_t> reached; // the groups an entry lists another member of, or another account's primary group

    bool IsPrivate(gid_t gid) const
    {
        return whole && std::binary_search(named.cbegin(), named.cend(), gid)
               && !std::binary_search(reached.cbegin(), reached.cend(), gid);
    }
};

void SortOnce(std::vector<gid_t>* groups)
{
    std::sort(groups->begin(), groups->end());
    groups->erase(std::unique(groups->begin(), groups->end()), groups->end());
}

// The accounts first (the user's name, the others' primary groups), then the groups.
Reading Read(uid_t user, const DatabaseStamps& stamps)
{
    Reading reading;
    reading.user = user;
    reading.stamps = stamps;
    std::vector<char> buffer(LookUpBufferSize());
    std::optional<QByteArray> name;
    ::setpwent();
    const bool accountsRead = EachEntry<struct passwd>(::getpwent_r, buffer, [&](const struct passwd& account) {
        if (account.pw_uid != user)
            reading.reached.push_back(account.pw_gid);
        else if (!name)
            name = QByteArray(account.pw_name);
    });
    ::endpwent();
    if (!accountsRead)
        return reading;
    std::unordered_set<gid_t> seen;
    ::setgrent();
    const bool groupsRead = EachEntry<struct group>(::getgrent_r, buffer, [&](const struct group& entry) {
        if (seen.insert(entry.gr_gid).second && name && *name == entry.gr_name)
            reading.named.push_back(entry.gr_gid);
        for (char** member = entry.gr_mem; *member; ++member) {
            if (!name || *name != *member) {
                reading.reached.push_back(entry.gr_gid);
                break;
            }
        }
    });
    ::endgrent();
    SortOnce(&reading.named);
    SortOnce(&reading.reached);
    reading.whole = groupsRead;
    return reading;
}

// The program's one reading, made again when the databases' files changed, when another user is
// asked about, or when the last pass broke off. The place of a pass in a database is the
// process's own: one pass at a time, under the lock.
bool ReadPrivate(uid_t user, gid_t gid)
{
    static std::mutex lock;
    static std::optional<Reading> last;
    const std::lock_guard<std::mutex> locker(lock);
    const DatabaseStamps now;
    if (!last || !last->whole || last->user != user || !(last->stamps == now))
        last = Read(user, now); // the stamps taken before the pass: a change during it is read at the next
    return last->IsPrivate(gid);
}

} // namespace

PrivateGroups::PrivateGroups(uid_t user)
    : user_(user)
{
}

bool PrivateGroups::IsPrivate(gid_t gid)
{
    const auto known = std::find_if(known_.cbegin(), known_.cend(),
                                    [gid](const std::pair<gid_t, bool>& group) { return group.first == gid; });
    if (known != known_.cend())
        return known->second;
    const bool isPrivate = ReadPrivate(user_, gid);
    known_.emplace_back(gid, isPrivate);
    return isPrivate;
}

} // namespace platform
