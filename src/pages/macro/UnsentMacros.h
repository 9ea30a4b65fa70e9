#pragma once

// The macros saved while the mouse could not take them (events, repeat mode or name), kept on
// disk so that the next start still knows them.

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// The file (usersetting/MacroUnsent.txt of the per-user folder) holds one mark a line, in
// UTF-8: the macro's name, then for each name the mouse may still hold it under (a rename
// the mouse has not shown yet) a tab and that name, and last, for each file the macro's file
// may hold as it was marked, a tab and "saved:" followed by that file's SHA-256 in hex (two
// while a save is on its way to the file: the file before it and the saved one). No macro
// name holds a tab or a colon, so a build that knows no digest takes such a field for no name
// at all. Every change is saved whole; a name that is no macro name, or a file that cannot be
// read, gives no entry, a digest that is not one is no digest, and of a file longer than is
// read the marks read are kept. While a macro is marked, a rebuild from the mouse keeps its
// file and sends the file to every key that holds the macro, under its name or a former one
// (unless that key holds, as it was bound, the macro that bears the former name now). A mark
// stands only while the file holds what it was marked with: once another program changed the
// file, the mark goes and the file follows the mouse as any other. A mark without a digest
// (an older build's) stands whatever the file holds, as it did there. A former name goes once
// the mouse's data shows no key holding it. Whatever program wrote the file, and in whatever
// order, it is read in a time that grows with its size (and the log of its marks when they
// are not in order), not with their square.
class UnsentMacros {
public:
    static QString Path();

    // Reads the marks the file holds, replacing those in memory.
    void Load();
    bool Contains(const QString& name) const;
    // The marked macros, sorted by name.
    QStringList Names() const;
    // The names the marked macro had before renames the mouse has not shown yet.
    QStringList FormerNames(const QString& name) const;
    // The marked macro once named `former` (the first by name that lists it); "" when there is none.
    QString RenamedFrom(const QString& former) const;
    // Whether the macro's file, `file` as read now, still holds what the macro was marked with;
    // true for a mark without a digest, for no mark, and for a file that cannot be read (none),
    // which tells nothing of what it holds.
    bool FileHoldsMark(const QString& name, const std::optional<QByteArray>& file) const;
    // Marks the macro whose file holds one of `files`: the mark keeps their digests in place of
    // what it kept before; with none it stands whatever the file holds, as an older build's
    // mark. A mark that cannot be saved is not made: false, and the marks stay as they were,
    // so that no mark lives in memory alone.
    bool Insert(const QString& name, const QByteArrayList& files = {});
    // The macro is marked under its new name too, with the old one among its former names
    // (unless an earlier rename already took that name: a key holding it holds that macro),
    // and with the old name's digests, or where the old name had no mark the digest of `file`,
    // what the file held as it was renamed; a mark the old name had stays until the caller
    // removes it once the file is renamed. False, and the marks as they were, when this
    // cannot be saved.
    bool Rename(const QString& oldName, const QString& newName, const std::optional<QByteArray>& file = std::nullopt);
    // Marks that cannot be removed on disk are found there again at the next start, where a
    // mark no longer needed goes again.
    void Remove(const QString& name) { Remove(QStringList{name}); }
    void Remove(const QStringList& names);
    // Removes the marks whose names `goes` says yes to, in one look at each mark: the names of
    // millions of marks are not listed first. The name handed to `goes` lasts for the call.
    void RemoveIf(const std::function<bool(QStringView)>& goes);
    // Takes the names `goes` says yes to out of every mark's former names, in one look at each;
    // the marks themselves stay. A key holding such a name no longer holds a renamed macro:
    // the name was given again, or no key holds the renamed macro under it any more.
    void ForgetFormerNames(const std::function<bool(QStringView)>& goes);
    void ForgetFormerName(const QString& name)
    {
        ForgetFormerNames([&name](QStringView former) { return former == name; });
    }
    // The mark goes in memory at once, and from the file with the next save of the marks
    // (SaveRemovals() at the latest): the keys of a device image, each of which may unmark
    // its macro, have the file written once, not once for each key.
    void RemoveLater(const QString& name);
    // Writes the removals RemoveLater() has left to the file, if there are any.
    void SaveRemovals();

    // How the marks are held: their names one after the other in one string, not a string
    // each, so that a file of millions of marks is read without millions of allocations.
    struct Mark {
        int at = 0;       // where its name starts in `names`
        int size = 0;     // the length of its name
        int formers = -1; // its former names, formerLists[formers]; -1 for none
        int digests = -1; // the digests of what its file may hold, digestLists[digests]; -1 for none
    };
    struct Marks {
        QString names;
        std::vector<Mark> marks; // sorted by name, each name once
        std::vector<QStringList> formerLists;
        std::vector<QByteArrayList> digestLists;

        QStringView NameOf(const Mark& mark) const { return QStringView(names.constData() + mark.at, mark.size); }
        QStringList FormersOf(const Mark& mark) const;
        // The mark of `name`, or the end of `marks`.
        std::vector<Mark>::const_iterator Find(QStringView name) const;
        QByteArrayList DigestsOf(const Mark& mark) const;
        // Adds a mark of `name` with the former names `formers` and the digests `digests`, or
        // gives its mark those when it has one.
        void Put(const QString& name, const QStringList& formers, const QByteArrayList& digests);
    };

private:
    // Removes the marks `goes` says yes to in memory, looked at in their order; true when one went.
    bool Forget(const std::function<bool(QStringView)>& goes);
    bool Store();
    // The marks become `marks` when they can be saved so.
    bool StoreAs(Marks marks);

    Marks marks_;
    bool removalsOwed_ = false; // marks removed in memory and not yet from the file
};
