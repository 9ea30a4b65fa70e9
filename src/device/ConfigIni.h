#pragma once

// Read-only reader of the shipped configuration usersetting/Config.ini beside the executable:
// group Option for the whole program and one group Drive<N> per model. The values
// of the thirteen identity keys (IsIdentityKey) are stored in Base64 and returned
// decoded. Every access is serialised, since the GUI thread, the worker thread and
// the device library's callbacks read it at the same time.
//
// Bad input never stops the program: a missing or malformed file, an identity value
// that is not Base64, or a colour list that is too short each give one warning and
// the value of an absent key (empty text, empty list, 0).

#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

class ConfigIni {
public:
    static ConfigIni* Instance();

    // Group + "/" + key as text; "" when absent. A list (a value with commas) also
    // reads as "": read it with ValueList.
    QString Value(QString group, QString key);
    // The same key as a list (a value with commas); empty when absent.
    QStringList ValueList(QString group, QString key);
    // Value read as a decimal integer: 0 when absent or not a number (the latter warns).
    int IntValue(QString group, QString key);
    // Items 0, 1 and 2 of a colour list joined with ",", for style sheets;
    // "" (no colour rule) when the list has fewer than three items.
    QString ColorText(QString group, QString key);

    // The group of the model at a DriveIndex (DeviceAllInfo.h): "Drive" + (driveIndex + 1).
    static QString DriveGroup(int driveIndex);
    static bool IsIdentityKey(const QString& key);
    // The text whose UTF-8 bytes are Base64-encoded in `text`; *ok is false (and the
    // result empty) when `text` is not valid Base64.
    static QString DecodeBase64(const QString& text, bool* ok = nullptr);

    QString FilePath() const;
    // Re-reads the file from the current application folder (tests point it elsewhere), its
    // text as it is now even when it was rewritten a moment ago.
    void ReloadForTesting();

private:
    ConfigIni();
    // Reads `readPath` (a copy of the file) instead of the file when one is given.
    void OpenLocked(const QString& readPath = QString());
    QString DecodedLocked(const QString& group, const QString& key, const QString& stored);
    void WarnOnceLocked(const QString& topic, const QString& message);

    QMutex m_accessMutex;
    std::unique_ptr<QSettings> m_settings;
    QString m_filePath;
    QSet<QString> m_warned;
};
