#pragma once

// The per-user INI files (Macro.ini, registry.ini): read through QSettings (UTF-8) and
// saved whole through SaveUserFile, so that a save is atomic, an interrupted one leaves
// its temporary in the saving folder only, and a link in a file's place is never
// written through.

#include <QSettings>
#include <QString>
#include <QVariantMap>

// Every value of the file at `path` by its settings key ("group/key"); *status (when
// given) tells whether the file could be read and parsed. Nothing is written.
QVariantMap ReadIniFile(const QString& path, QSettings::Status* status = nullptr);

// Replaces the file at `path` with an INI file of exactly `values`; on failure the file
// stays as it was and *error (when given) says why.
bool SaveIniFile(const QString& path, const QVariantMap& values, QString* error = nullptr);
