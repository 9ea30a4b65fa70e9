#pragma once

// Folders as another user may leave them on the way to a file the program writes outside the
// per-user folder (the autostart entry): their link in the file's place, a folder open to all
// or by an ACL, a folder of theirs. Giving an entry away needs the superuser; FolderTree()
// tells whether anything below a folder changed.

#include "WritableByAcl.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

constexpr uid_t OtherUserId = 4242;

// Every entry below `folder`, links not followed: type and mode, owner, the bytes of a regular
// file, link target.
inline QMap<QString, QString> FolderTree(const QString& folder)
{
    QMap<QString, QString> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat entry { };
        ::lstat(QFile::encodeName(path).constData(), &entry);
        QFile file(path);
        const QByteArray bytes = S_ISREG(entry.st_mode) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                          : QByteArray();
        tree.insert(path, QStringLiteral("%1 %2 %3 %4")
                              .arg(entry.st_mode, 0, 8)
                              .arg(entry.st_uid)
                              .arg(QString::fromLatin1(bytes.toHex()))
                              .arg(QFileInfo(path).symLinkTarget()));
    }
    return tree;
}

// FolderTree() of `folder` but for the entry `entry`.
inline QMap<QString, QString> FolderTreeBut(const QString& folder, const QString& entry)
{
    QMap<QString, QString> tree = FolderTree(folder);
    tree.remove(entry);
    return tree;
}

// Where an autostart row's files lie below `base`: the config folder, the autostart folder
// in it, and a file of the user's elsewhere.
struct AutostartPlaces {
    QDir base;
    QString Config() const { return base.filePath(QStringLiteral("config")); }
    QString Autostart() const { return base.filePath(QStringLiteral("config/autostart")); }
    QString Entry() const { return base.filePath(QStringLiteral("config/autostart/KV390X.desktop")); }
    QString Notes() const { return base.filePath(QStringLiteral("docs/notes.txt")); }
};
using AutostartLayout = std::function<bool(const AutostartPlaces&)>;

inline bool MakeFolder(const QString& path, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), mode) == 0;
}

// The owner of `path` itself, a link not followed.
inline bool GiveToOtherUser(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUserId, OtherUserId) == 0;
}

// The user's notes, which a planted link leads to.
inline bool WriteNotes(const AutostartPlaces& at, const QByteArray& notes)
{
    QFile file(at.Notes());
    return QDir().mkpath(QFileInfo(at.Notes()).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(notes) == notes.size();
}

// Each layout that refuses the way to the entry: `row(name, needsRoot, entryPlaced, layout)`, where
// `entryPlaced` tells that the layout puts something in the entry's place.
inline void AddRefusedAutostartLayouts(const std::function<void(const char*, bool, bool, AutostartLayout)>& row)
{
    row("another user's link in the entry's place, to a file of the user's", true, true, [](const AutostartPlaces& at) {
        return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0700) && QFile::link(at.Notes(), at.Entry())
               && GiveToOtherUser(at.Entry());
    });
    row("the user's own autostart folder open to all", false, false,
        [](const AutostartPlaces& at) { return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0777); });
    row("an ACL lets another user write the autostart folder", false, false, [](const AutostartPlaces& at) {
        return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0700)
               && acltest::GiveNamedEntry(at.Autostart(), acltest::NamedUser, OtherUserId);
    });
    row("the autostart folder belongs to another user", true, false, [](const AutostartPlaces& at) {
        return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0755) && GiveToOtherUser(at.Autostart());
    });
    row("the config folder belongs to another user", true, false,
        [](const AutostartPlaces& at) { return MakeFolder(at.Config(), 0755) && GiveToOtherUser(at.Config()); });
    row("the config folder is open to all", false, false,
        [](const AutostartPlaces& at) { return MakeFolder(at.Config(), 0777); });
}

// Each layout with a link of the user's own in the entry's place that leads where the rule
// refuses the way: `row(name, needsRoot, layout)`. Removing or replacing the link touches
// nothing there.
inline void AddUsersOwnLinkLayouts(const std::function<void(const char*, bool, AutostartLayout)>& row)
{
    // The link to `target`, a file made there with the user's entry's text by `place`.
    const auto linkTo = [](const char* target,
                           const std::function<bool(const AutostartPlaces&, const QString&)>& place) {
        return [target, place](const AutostartPlaces& at) {
            const QString file = at.base.filePath(QLatin1String(target));
            return MakeFolder(at.Config(), 0700) && MakeFolder(at.Autostart(), 0700) && place(at, file)
                   && QFile::link(file, at.Entry());
        };
    };
    const auto writeEntry = [](const QString& file) {
        QFile out(file);
        const QByteArray text = "[Desktop Entry]\nType=Application\nName=KV390X\nExec=\"/opt/kv/KV390X\"\n";
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    };
    row("the user's link in the entry's place, to a file in another user's folder", true,
        linkTo("theirs/KV390X.desktop", [writeEntry](const AutostartPlaces&, const QString& file) {
            const QString folder = QFileInfo(file).absolutePath();
            return MakeFolder(folder, 0755) && writeEntry(file) && GiveToOtherUser(file) && GiveToOtherUser(folder);
        }));
    row("the user's link in the entry's place, to another user's file", true,
        linkTo("docs/KV390X.desktop", [writeEntry](const AutostartPlaces& at, const QString& file) {
            return QDir().mkpath(at.base.filePath(QStringLiteral("docs"))) && writeEntry(file) && GiveToOtherUser(file);
        }));
    row("the user's link in the entry's place, to a file in a folder open to all", false,
        linkTo("open/KV390X.desktop", [writeEntry](const AutostartPlaces&, const QString& file) {
            return MakeFolder(QFileInfo(file).absolutePath(), 0777) && writeEntry(file);
        }));
    row("the user's link in the entry's place, leading nowhere", false,
        linkTo("gone/KV390X.desktop", [](const AutostartPlaces&, const QString&) { return true; }));
}

} // namespace kvtest

Q_DECLARE_METATYPE(kvtest::AutostartLayout)
