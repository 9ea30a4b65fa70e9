#pragma once

// Whether a group is the user's private group, asked for many entries in a row.

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace platform {

// A group of the user alone: named after the user, with no other member, and no other account's
// primary group. Debian and Ubuntu give every user one, and what is made under their umask 002
// may be written by it. Each group is looked up in the system's user and group databases once,
// and the accounts are looked through once: a listing or a search that judges many entries keeps
// one of these for all of them and forgets it with them, so that the next one sees a group or an
// account changed since.
class PrivateGroups {
public:
    explicit PrivateGroups(uid_t user);

    uid_t User() const { return user_; }
    // Whether `gid` is the user's private group.
    bool IsPrivate(gid_t gid);

private:
    bool LookUp(gid_t gid);

    uid_t user_;
    std::optional<QByteArray> userName_; // empty when the user has no name
    bool accountsRead_ = false;
    std::optional<std::vector<gid_t>> othersPrimary_; // the other accounts' primary groups, when all were read
    std::vector<std::pair<gid_t, bool>> known_;
};

} // namespace platform
