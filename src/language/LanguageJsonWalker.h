#pragma once

#include "language/LanguageTableRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reads a language file whole and parses it; nothing when the file cannot be
// opened or is no valid JSON.
std::optional<QJsonDocument> ReadLanguageDocument(const QString& path);

// Walks a language document the way its texts are addressed: the members of an
// object in ascending key order (by UTF-16 code unit); a key "keyboard" or
// "mouse" switches the current kind and one of the eleven section names the
// current section, at any depth and for every later member until the next
// switch (also in sibling and parent objects). The state carries over from one
// document to the next.
class LanguageJsonWalker {
public:
    virtual ~LanguageJsonWalker() = default;

    // Walks `value`, which sits under `key` ("" for the root).
    void ReadLanguageValue(const QJsonValue& value, const QString& key);

    DeviceKind CurrentKind() const { return currentKind_; }
    const QString& CurrentSection() const { return currentSection_; }

protected:
    // A non-empty string member, after the switches of its own key.
    virtual void TakeText(const QString& key, const QString& text) = 0;
    // An array member, with its key as list name; arrays are not walked further.
    virtual void TakeArray(const QJsonArray& array, const QString& listName);

private:
    DeviceKind currentKind_ = DeviceKind::Keyboard;
    QString currentSection_;
};
