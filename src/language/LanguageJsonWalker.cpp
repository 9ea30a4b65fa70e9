/*
 * Parses a language file and walks the JSON tree depth first, handing texts and arrays to the
 * virtual TakeText and TakeArray. Kind and section are members, not parameters, so a switch made
 * deep in the tree outlives the recursive call that made it.
 */
#include "language/LanguageJsonWalker.h"

#include <QFile>
#include <QJsonObject>

std::optional<QJsonDocument> ReadLanguageDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

void LanguageJsonWalker::ReadLanguageValue(const QJsonValue& value, const QString& key)
{
    if (value.isArray()) {
        TakeArray(value.toArray(), key);
        return;
    }
    if (!value.isObject())
        return;

    // An object keeps its members in ascending key order, a key written twice once,
    // with its last value.
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString memberKey = it.key();
        if (memberKey == QLatin1String("keyboard"))
            currentKind_ = DeviceKind::Keyboard;
        else if (memberKey == QLatin1String("mouse"))
            currentKind_ = DeviceKind::Mouse;
        // The switch comes before TakeText, so a string member named "light" is itself taken under
        // the section light.
        if (IsSectionName(memberKey))
            currentSection_ = memberKey;

        const QJsonValue member = it.value();
        if (member.isString() && !member.toString().isEmpty())
            TakeText(memberKey, member.toString());
        // Strings and other plain values return at once from this call; arrays go to TakeArray
        // under the member's key.
        ReadLanguageValue(member, memberKey);
    }
}

void LanguageJsonWalker::TakeArray(const QJsonArray&, const QString&)
{
}
