#include "platform/PrivateGroups.h"

#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

size_t LookUpBufferSize()
{
    const long size = std::max(::sysconf(_SC_GETPW_R_SIZE_MAX), ::sysconf(_SC_GETGR_R_SIZE_MAX));
    return size_t(size > 0 ? size : 16384);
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
    return true;
}

} // namespace platform
