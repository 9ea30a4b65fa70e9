#pragma once

// The macros saved while the mouse could not take them (events, repeat mode or name), kept on
// disk so that the next start still knows them.

#include <QMap>
#include <QString>
#include <QStringList>

// The file (usersetting/MacroUnsent.txt of the per-user folder) holds one mark a line, in
// UTF-8: the macro's name, then for each name the mouse may still hold it under (a rename
// the mouse has not shown yet) a tab and that name. No macro name holds a tab. Every change
// is saved whole; a name that is no macro name, or a file that cannot be read, gives no
// entry, and of a file longer than is read the marks read are kept. While a macro is marked,
// a rebuild from the mouse keeps its file and sends the file to every key that holds the
// macro, under its name or a former one.
class UnsentMacros {
public:
    static QString Path();

    // Reads the marks the file holds, replacing those in memory.
    void Load();
    bool Contains(const QString& name) const { return marks_.contains(name); }
    QStringList Names() const { return marks_.keys(); }
    // The names the marked macro had before renames the mouse has not shown yet.
    QStringList FormerNames(const QString& name) const { return marks_.value(name); }
    // The marked macro once named `former`; "" when there is none.
    QString RenamedFrom(const QString& former) const;
    // A mark that cannot be saved is not made: false, and the marks stay as they were, so
    // that no mark lives in memory alone.
    bool Insert(const QString& name);
    // The macro is marked under its new name too, with the old one among its former names
    // (unless an earlier rename already took that name: a key holding it holds that macro);
    // a mark the old name had stays until the caller removes it once the file is renamed.
    // False, and the marks as they were, when this cannot be saved.
    bool Rename(const QString& oldName, const QString& newName);
    // Marks that cannot be removed on disk are found there again at the next start, where a
    // mark no longer needed goes again.
    void Remove(const QString& name) { Remove(QStringList{name}); }
    void Remove(const QStringList& names);

private:
    bool Store() const;
    // The marks become `marks` when they can be saved so.
    bool StoreAs(const QMap<QString, QStringList>& marks);

    QMap<QString, QStringList> marks_; // name -> former names
};
