#include "language/LanguageJsonWalker.h"

#include <QFile>
#include <QJsonObject>

#include <algorithm>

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

    const QJsonObject object = value.toObject();
    QStringList keys = object.keys(); // a key written twice is there once, with its last value
    std::sort(keys.begin(), keys.end());
    for (const QString& memberKey : qAsConst(keys)) {
        if (memberKey == QLatin1String("keyboard"))
            currentKind_ = DeviceKind::Keyboard;
        else if (memberKey == QLatin1String("mouse"))
            currentKind_ = DeviceKind::Mouse;
        if (IsSectionName(memberKey))
            currentSection_ = memberKey;

        const QJsonValue member = object.value(memberKey);
        if (member.isString() && !member.toString().isEmpty())
            TakeText(memberKey, member.toString());
        ReadLanguageValue(member, memberKey);
    }
}

void LanguageJsonWalker::TakeArray(const QJsonArray&, const QString&)
{
}
