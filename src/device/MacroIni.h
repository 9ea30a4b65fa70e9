#pragma once

// Accessor of the per-user settings file Macro.ini (language index, start with the
// system, the home page's "find new" flag). Every write is stored at once and
// atomically: the file is replaced as a whole, so a process that ends right after a
// write keeps the new value and never leaves a half-written file; a link in the
// file's place is never written through. A Macro.ini that could not be read (too large,
// no regular file) is never written over: while it stands, the settings hold in memory.

#include "device/IniSyntax.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class MacroIni {
public:
    static MacroIni* Instance();

    // Group + "/" + key as text; "" when absent.
    QString Value(QString group, QString key);
    QStringList ValueList(QString group, QString key);
    // Who tells the user of a write that failed: the save-failure notice (SaveFailures), or
    // the caller, which takes the change back and raises a notice of its own, so that one
    // action raises one notice.
    enum class FailureTold { ByNotice, ByCaller };
    // Stores the value and writes the file before returning; false (with a warning, and
    // told to the user as `told` says) when the file could not be written, or could not be
    // read and is left as it is: the value then holds for this run only.
    bool SetValue(QString group, QString key, QString value, FailureTold told = FailureTold::ByNotice);
    bool Remove(QString group, QString key, FailureTold told = FailureTold::ByNotice);

    QString FilePath() const;
    // Re-opens the file from the current per-user folder (tests point it elsewhere).
    void ReloadForTesting();

private:
    MacroIni();
    void OpenLocked();
    // Applies `change` (a value's text, or nothing for a removal) to the settings key and
    // writes the file.
    bool ChangeLocked(const QString& key, const std::optional<QByteArray>& change, FailureTold told);

    QMutex m_accessMutex;
    // By settings key "group/key", each value's text: the file's, kept as it was (typed
    // values included), and this run's changes.
    IniEntries m_entries;
    // This run's changes not yet in the file, applied again over it when a file that could
    // not be read is read at last.
    QMap<QString, std::optional<QByteArray>> m_unsaved;
    // The file could not be read when it was last looked at: m_entries holds none of its keys.
    bool m_fileLeft = false;
    QString m_filePath;
};
