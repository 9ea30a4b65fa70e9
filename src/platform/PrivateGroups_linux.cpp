#include "platform/PrivateGroups.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr size_t MaxBufferSize = size_t(1) << 20;

size_t LookUpBufferSize()
{
    const long size = std::max(::sysconf(_SC_GETPW_R_SIZE_MAX), ::sysconf(_SC_GETGR_R_SIZE_MAX));
    return size_t(size > 0 ? size : 16384);
}

// The primary groups of every account but `user`'s, read through the system's account database
// in one pass; nothing when the pass broke off. The pass's place in the database is the
// process's own: one pass at a time.
std::optional<std::vector<gid_t>> OthersPrimaryGroups(uid_t user, std::vector<char>& buffer)
{
    static std::mutex passes;
    const std::lock_guard<std::mutex> locker(passes);
    std::vector<gid_t> groups;
    ::setpwent();
    struct passwd account { };
    struct passwd* found = nullptr;
    int failure = 0;
    while ((failure = ::getpwent_r(&account, buffer.data(), buffer.size(), &found)) == 0
           || (failure == ERANGE && buffer.size() < MaxBufferSize)) {
        if (failure == ERANGE)
            buffer.resize(buffer.size() * 2); // the same account again, with room for it
        else if (account.pw_uid != user)
            groups.push_back(account.pw_gid);
    }
    ::endpwent();
    if (failure != ENOENT)
        return std::nullopt;
    return groups;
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
    const bool isPrivate = LookUp(gid);
    known_.emplace_back(gid, isPrivate);
    return isPrivate;
}

bool PrivateGroups::LookUp(gid_t gid)
{
    std::vector<char> buffer(LookUpBufferSize());
    if (!userName_) {
        struct passwd account { };
        struct passwd* found = nullptr;
        userName_ = ::getpwuid_r(user_, &account, buffer.data(), buffer.size(), &found) == 0 && found
                        ? QByteArray(account.pw_name)
                        : QByteArray();
    }
    const QByteArray& name = *userName_;
    struct group entry { };
    struct group* group = nullptr;
    if (name.isEmpty() || ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &group) != 0 || !group
        || name != group->gr_name)
        return false;
    for (char** member = group->gr_mem; *member; ++member) {
        if (name != *member)
            return false;
    }
    // An account whose primary group it is writes what the group may, without being listed.
    // Accounts that could not all be read may hold one.
    if (!accountsRead_) {
        othersPrimary_ = OthersPrimaryGroups(user_, buffer);
        accountsRead_ = true;
    }
    return othersPrimary_ && std::find(othersPrimary_->cbegin(), othersPrimary_->cend(), gid) == othersPrimary_->cend();
}

} // namespace platform
