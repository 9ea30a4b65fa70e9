#pragma once

// Accessor of the per-user settings file Macro.ini (language index, start with the
// system, the home page's "find new" flag). Every write is stored at once and
// atomically: the file is replaced as a whole, so a process that ends right after a
// write keeps the new value and never leaves a half-written file; a link in the
// file's place is never written through.

#include "device/IniSyntax.h"

#include <QMutex>
#include <QString>
#include <QStringList>

class MacroIni {
public:
    static MacroIni* Instance();

    // Group + "/" + key as text; "" when absent.
    QString Value(QString group, QString key);
    QStringList ValueList(QString group, QString key);
    // Stores the value and writes the file before returning; false (with a warning, and
    // told to the user through SaveFailures) when the file could not be written: the
    // value then holds for this run only.
    bool SetValue(QString group, QString key, QString value);
    bool Remove(QString group, QString key);

    QString FilePath() const;
    // Re-opens the file from the current per-user folder (tests point it elsewhere).
    void ReloadForTesting();

private:
    MacroIni();
    void OpenLocked();
    bool SyncLocked();

    QMutex m_accessMutex;
    // By settings key "group/key", each value's text: the file's, kept as it was (typed
    // values included), and this run's changes.
    IniEntries m_entries;
    QString m_filePath;
};
