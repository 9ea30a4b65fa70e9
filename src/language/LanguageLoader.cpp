/*
 * Builds the language tables file by file: clear the buffers, walk one JSON document into them,
 * then append each buffer to its table. The walker calls back TakeText for section texts and
 * TakeArray for option lists, and the rule tables decide which buffer takes them. Buffer i belongs
 * to rule i, a pairing that TakeText, ReadLanguageArray and AppendBuffers rely on.
 */
#include "language/LanguageLoader.h"

#include "language/LabelsXmlReader.h"
#include "language/LanguageList.h"
#include "platform/AppPaths.h"

#include <QJsonObject>

#include <cmath>

namespace {

// A whole JSON number as decimal text; anything else (missing, string,
// fraction, out of the exact range of a double) gives "0".
QString NumberField(const QJsonObject& object, const char* field)
{
    const QJsonValue value = object.value(QLatin1String(field));
    if (!value.isDouble())
        return QStringLiteral("0");
    const double number = value.toDouble();
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    // The number 3 gives "3", while 2.5 and the string "3" give "0". The range test also keeps the
    // cast to qint64 defined.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kExactLimit)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(number));
}

// A JSON string; anything else gives "".
QString TextField(const QJsonObject& object, const char* field)
{
    const QJsonValue value = object.value(QLatin1String(field));
    return value.isString() ? value.toString() : QString();
}

QString Field(const QJsonObject& object, const char* field, FieldForm form)
{
    return form == FieldForm::Number ? NumberField(object, field) : TextField(object, field);
}

} // namespace

void LanguageLoader::LoadLanguages()
{
    const QString folder = platform::AppPaths::appDir() + QStringLiteral("/Language/");
    QStringList paths;
    // The files come in language index order, so element n of a table that was empty before holds
    // the texts of language n.
    for (const QString& file : EnabledLanguageFiles())
        paths << folder + file;
    LoadLanguageFiles(paths);
    LabelsXmlReader().ReadFile(folder + QStringLiteral("Net.xml"));
}

void LanguageLoader::LoadLanguageFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Without this a file would inherit the texts of the one before, and an unreadable file
        // would repeat them instead of adding empty elements.
        ClearBuffers();
        LoadLanguageJson(path);
        AppendBuffers();
    }
}

void LanguageLoader::LoadLanguageJson(const QString& path)
{
    const std::optional<QJsonDocument> document = ReadLanguageDocument(path);
    if (!document)
        return;
    if (document->isObject())
        ReadLanguageValue(document->object(), QString());
    else if (document->isArray())
        ReadLanguageArray(document->array(), QString()); // no list has the empty name
}

void LanguageLoader::TakeText(const QString& key, const QString& text)
{
    const auto& rules = SectionTableRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        // A kind and section without a rule, such as keyboard "home", match nothing and the text
        // is dropped.
        if (rules[i].kind == CurrentKind() && CurrentSection() == QLatin1String(rules[i].section)) {
            sectionBuffers_[i].replace(key, text);
            return;
        }
    }
}

void LanguageLoader::TakeArray(const QJsonArray& array, const QString& listName)
{
    ReadLanguageArray(array, listName);
}

void LanguageLoader::ReadLanguageArray(const QJsonArray& array, const QString& listName)
{
    const auto& rules = ListTableRules();
    // The pair list has no row in the rules, so it is filled on its own; its pairs keep file order
    // and duplicates.
    const bool pairList = CurrentKind() == DeviceKind::Mouse && listName == QLatin1String(kPairListName);
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        if (pairList)
            pairBuffer_.append({TextField(entry, "option"), TextField(entry, "info")});
        for (size_t i = 0; i < rules.size(); ++i) {
            const ListTableRule& rule = rules[i];
            if (rule.kind != CurrentKind() || listName != QLatin1String(rule.list))
                continue;
            // Rules that share a list name part its entries by type: an entry of type "0x01"
            // reaches only the table of that rule.
            if (rule.type && TextField(entry, "type") != QLatin1String(rule.type))
                continue;
            const QString key = Field(entry, rule.keyField, rule.keyForm);
            const QString text = Field(entry, rule.textField, FieldForm::Text);
            // insert keeps the earlier texts of the same key; replace leaves only the newest.
            if (rule.onePerKey)
                listBuffers_[i].replace(key, text);
            else
                listBuffers_[i].insert(key, text);
        }
        // Child entries are filed under the same list name, so a tree of options ends up flat in
        // the same tables.
        const QJsonValue children = entry.value(QLatin1String("children"));
        if (children.isArray())
            ReadLanguageArray(children.toArray(), listName);
    }
}

void LanguageLoader::ClearBuffers()
{
    for (LanguageMap& buffer : sectionBuffers_)
        buffer.clear();
    for (LanguageMap& buffer : listBuffers_)
        buffer.clear();
    pairBuffer_.clear();
}

void LanguageLoader::AppendBuffers()
{
    const auto& sections = SectionTableRules();
    for (size_t i = 0; i < sections.size(); ++i)
        sections[i].table->append(sectionBuffers_[i]);
    const auto& lists = ListTableRules();
    for (size_t i = 0; i < lists.size(); ++i)
        lists[i].table->append(listBuffers_[i]);
    g_langMouseReceiverStatusList.append(pairBuffer_);
}
