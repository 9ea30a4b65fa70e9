#pragma once

// A watch on one folder that tells which of its entries were added, removed, renamed or given
// another mode or owner.

#include "platform/Descriptor.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A folder's times cannot tell two changes within one tick of them apart, nor who made
// them; the system can, entry by entry, as they happen. Nothing waits on the watch: what
// happened is asked for when it matters.
class FolderWatch {
public:
    // A watch on the folder at `path` (links followed); none where the system keeps no
    // more watches, or where the folder may change unseen: a file system that another
    // computer or a program outside the system shares (network, user space).
    static std::unique_ptr<FolderWatch> Start(const QString& path);
    // The same for the folder at the native path `native`, by the bytes of its names, whatever
    // text they are (a Latin-1 name too).
    static std::unique_ptr<FolderWatch> Start(const QByteArray& native);

    // The folder watched, as stat gives it.
    quint64 Device() const { return device_; }
    quint64 Inode() const { return inode_; }

    // The names, as the file system holds them, of the entries added, removed, renamed or given
    // another mode or owner since the watch started or last told, each change once in its order;
    // none once it can no longer tell (changes came faster than they were asked for, the folder
    // was removed or moved).
    std::optional<std::vector<QByteArray>> TakeChanged();

private:
    FolderWatch(Descriptor fd, quint64 device, quint64 inode);

    Descriptor fd_;
    quint64 device_;
    quint64 inode_;
    bool lost_ = false;
};

} // namespace platform
