#pragma once

// Whether a group is the user's private group, asked for many entries in a row.

#include <utility>
#include <vector>

#include <sys/types.h>

namespace platform {

// A group of the user alone: named after the user, with no other member in any entry of its
// id, and no other account's primary group. Debian and Ubuntu give every user one, and what is
// made under their umask 002 may be written by it.
//
// The system's account and group databases are read in one pass each for the whole program, on
// the thread of the first judgement that needs them (only a file or folder its group may write
// does), and again only once their files have changed; a pass that broke off counts every group
// as one that may hold others, and is made again at the next judgement. Any thread may ask: the
// passes are made one at a time, and a judgement waits for one under way rather than go without
// it. A listing or a search that judges many entries keeps one of these for all of them, so that
// each group is asked about once.
class PrivateGroups {
public:
    explicit PrivateGroups(uid_t user);

    uid_t User() const { return user_; }
    // Whether `gid` is the user's private group.
    bool IsPrivate(gid_t gid);

private:
    uid_t user_;
    std::vector<std::pair<gid_t, bool>> known_;
};

} // namespace platform
