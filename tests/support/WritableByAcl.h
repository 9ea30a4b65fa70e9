#pragma once

// An access ACL set on a folder as setfacl would set it, written through setxattr in the
// kernel's own format, so that no ACL tool is needed: the owner's rwx, one named user's or
// group's entry, the group's r-x, the mask and others' r-x.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

#include <sys/types.h>
#include <sys/xattr.h>

namespace acltest {

constexpr uint16_t NamedUser = 0x02;
constexpr uint16_t NamedGroup = 0x08;

// Sets the ACL on `path` (a link not followed: the caller names a folder); `mask` the
// mask's permissions (7 lets the named entry write, 5 takes write away from it).
inline bool GiveNamedEntry(const QString& path, uint16_t tag, uint32_t id, uint16_t mask = 7)
{
    const auto entry = [](uint16_t entryTag, uint16_t permissions, uint32_t entryId) {
        QByteArray bytes(8, '\0');
        for (int i = 0; i < 2; ++i) {
            bytes[i] = char(entryTag >> (8 * i));
            bytes[2 + i] = char(permissions >> (8 * i));
        }
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = char(entryId >> (8 * i));
        return bytes;
    };
    constexpr uint32_t NoId = 0xffffffff;
    // Entries in the order the kernel wants them: owner, named users, group, named groups, mask, others.
    const QByteArray named = entry(tag, 7, id);
    const QByteArray acl = QByteArray::fromHex("02000000") + entry(0x01, 7, NoId)
                           + (tag == NamedUser ? named : QByteArray()) + entry(0x04, 5, NoId)
                           + (tag == NamedGroup ? named : QByteArray()) + entry(0x10, mask, NoId)
                           + entry(0x20, 5, NoId);
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", acl.constData(),
                      size_t(acl.size()), 0)
           == 0;
}

inline bool HasAcl(const QString& path)
{
    return ::lgetxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", nullptr, 0) > 0;
}

} // namespace acltest
