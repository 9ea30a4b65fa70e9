#pragma once

// What a Save on the macro page wrote, kept in memory while the save's own sends run (the wait
// before its events go to the keys, then its repeat mode): those sends take the saved bytes,
// also where another program has written the macro's file since. The file then follows the
// keys at the mouse's next data, as any file another program changed.

#include <QByteArray>
#include <QString>

#include <list>
#include <optional>

class SaveInFlight {
public:
    // The save of `bytes` for the macro `name` is in flight for the life of this object. It
    // supersedes the saves of `name` still in flight: their sends carry `bytes` from now on.
    SaveInFlight(const QString& name, const QByteArray& bytes);
    ~SaveInFlight();
    SaveInFlight(const SaveInFlight&) = delete;
    SaveInFlight& operator=(const SaveInFlight&) = delete;

    // The bytes of the newest save of `name` in flight, else the macro's file as it is read now
    // (MacroStore::Read). `inFlight` tells which.
    static std::optional<QByteArray> Read(const QString& name, bool* inFlight = nullptr);
    // Whether a save of `name` is in flight.
    static bool Holds(const QString& name);
    // A rename carries the saves in flight to the new name, as it carries their sends.
    static void Rename(const QString& oldName, const QString& newName);

private:
    struct Save {
        QString name;
        QByteArray bytes;
    };
    static std::list<Save>& Saves(); // oldest first; GUI thread only
    std::list<Save>::iterator save_;
};
