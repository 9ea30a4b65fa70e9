#pragma once

// The macros saved with events that have not reached the mouse's keys yet, kept on disk so
// that the next start still knows them.

#include <QSet>
#include <QString>
#include <QStringList>

// The file (usersetting/MacroUnsent.txt of the per-user folder) holds one macro name a line,
// in UTF-8. Every change is saved whole; a line that is no macro name, or a file that cannot
// be read, gives no entry. While a macro is marked, a rebuild from the mouse keeps its file
// and sends the file to the mouse instead.
class UnsentMacros {
public:
    static QString Path();

    // Reads the marks the file holds, replacing those in memory.
    void Load();
    bool Contains(const QString& name) const { return names_.contains(name); }
    QStringList Names() const { return QStringList(names_.cbegin(), names_.cend()); }
    void Insert(const QString& name);
    void Remove(const QString& name);
    // A marked macro keeps its mark under its new name.
    void Rename(const QString& oldName, const QString& newName);

private:
    void Store() const;

    QSet<QString> names_;
};
