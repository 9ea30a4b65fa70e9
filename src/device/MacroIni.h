#pragma once

// Accessor of the per-user settings file Macro.ini (language index, start with the
// system, the home page's "find new" flag). Every write is stored at once and
// atomically: the file is replaced as a whole, so a process that ends right after a
// write keeps the new value and never leaves a half-written file.

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <QHash>
#include <QVariant>

#include <memory>
#include <optional>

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
    std::unique_ptr<QSettings> OpenFile() const;
    void OpenLocked();
    bool SyncLocked();
    // In a per-user folder refused at start the change is held here and never written:
    // true when it was held (the save failed).
    bool HoldLocked(const QString& key, const std::optional<QString>& value);
    QVariant ValueLocked(const QString& key) const;

    QMutex m_accessMutex;
    std::unique_ptr<QSettings> m_settings;
    QString m_filePath;
    QHash<QString, std::optional<QString>> m_held; // settings key -> value, or removed
};
