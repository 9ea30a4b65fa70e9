#pragma once

#include "pages/macro/FolderStamp.h"
#include "pages/macro/MacroFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// The macro folder: one file <name>.ini per macro. Every path is built from a
// name that passed CheckMacroName; writes are all or nothing and never replace
// another macro's file unless asked to rewrite that very macro. A link the user
// placed (the folder linked into a synchronised one, a macro file linked) is
// followed alike by every reading, listing and change. In a per-user folder refused
// at start nothing is listed, read or changed (Refused), nor is a file of it that the one rule
// refuses.
class MacroStore {
public:
    enum class Result { Ok, Exists, Failed, BadName, Refused };

    static QString Folder();
    // "" unless the name is a valid macro name.
    static QString PathFor(const QString& name);
    // The macro files: the folder's "*.ini" regular files (links to them too) that the program
    // reads, hidden ones, names that do not decode and files the one rule refuses (another
    // user's, one with a second name or one that others may write: platform::EntryFault, and
    // a link by the whole way it leads) left out, sorted by name without regard to case (names equal but
    // for case in the folder's own order). The temporaries a save leaves behind when it is cut
    // short are not among them. `stamp`, when given, gets the folder's stamp from before the
    // names were read (none when the folder could not be opened); `links`, when given, is set
    // when an entry of such a name is a link, a regular file with more than one name (or of a
    // type the folder does not say), whose file may change with another entry.
    static QStringList Files(std::optional<FolderStamp>* stamp = nullptr, bool* links = nullptr);
    // How Files() takes the folder's entry named `raw` (as the file system holds the name) as
    // the entry is now; `file` gets the name Files() gives it (empty for a name never listed).
    enum class Entry {
        Ignored,  // a name never listed: hidden, not ending in ".ini", or not decodable
        Listed,   // a regular file
        Unlisted, // gone, or neither a regular file nor a link
        // A link, or a regular file with more than one name (whatever its name: the other may
        // be a macro's): whether a macro is listed may change with another entry, also one
        // outside the folder.
        Link,
    };
    static Entry JudgeEntry(const QByteArray& raw, QString* file);
    // The macro names of those files (MacroListNames), from the listing the program shares.
    static QStringList List();
    // Whether the macro's file stands, a regular file (after links) that the one rule lets the
    // program read and write (AppPaths::mayUse): a macro the program lists.
    static bool Usable(const QString& name);
    // Whether a macro has a file, as QFileInfo::exists(PathFor(name)) finds it (a folder or a
    // FIFO of that name is there; a link that leads nowhere is not), for few or many names: the
    // first few asked about are looked up on the disk; past them the folder's entries are read
    // once, and only a name one of them bears is looked up. Marks left by another program can
    // name millions.
    static std::function<bool(QStringView)> FileCheck();

    // A new empty file; never touches an existing one.
    static Result CreateEmpty(const QString& name);
    // A new file with these bytes; never touches an existing one.
    static Result CreateWith(const QString& name, const QByteArray& bytes);
    // Replaces the macro's file as a whole, or leaves it as it was.
    static Result Write(const QString& name, const QByteArray& bytes);
    static Result Rename(const QString& oldName, const QString& newName);
    // Ok when the file is gone afterwards.
    static Result Remove(const QString& name);
    // The bytes of the macro's file, empty when there is none; nothing at all when it is there
    // but cannot be read (a folder, a FIFO, no permission, a read error): that is no empty macro.
    static std::optional<QByteArray> Read(const QString& name);
    // The macro's file as the page opens it (ParseReadMacroFile): one that cannot be read is
    // refused as damaged; a missing one is empty.
    static MacroFileContent Open(const QString& name, const MouseButtonNames& mouse);

    // Test seam: runs right after Write or Rename has changed a macro's file, with the macro's
    // (new) name; an empty hook removes it.
    static void SetAfterChangeForTesting(std::function<void(const QString&)> hook);
};
