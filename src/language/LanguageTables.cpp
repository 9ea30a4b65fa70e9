/*
 * Holds the loaded texts in global tables, together with the rules that fill them and the lookups
 * that read them. A rule row ties a device kind and a JSON name to the address of one table; the
 * loader appends through these addresses and ClearLanguageTables empties through them. In the
 * tables bound to a rule the outer index is the position of the language file. Lookups accept any
 * index and fall back when it names no element.
 */
#include "language/LanguageTables.h"

#include "language/LanguageTableRules.h"

// Section tables: the inner key is a JSON member name with one text, since a later text of the
// same name replaces the earlier one.
LanguageTable g_langMouseAdvancedSettings;
LanguageTable g_langMouseSettings;
LanguageTable g_langMouseCommon;
LanguageTable g_langMouseHome;
LanguageTable g_langMouseInfoTips;
LanguageTable g_langMouseKey;
LanguageTable g_langMouseLight;
LanguageTable g_langMouseMacro;
LanguageTable g_langMousePair;
LanguageTable g_langMouseSensor;
LanguageTable g_langMouseUpdate;
LanguageTable g_langKeyboardSettings;
LanguageTable g_langKeyboardCommon;
LanguageTable g_langKeyboardKey;
LanguageTable g_langKeyboardLight;
LanguageTable g_langKeyboardMacro;
LanguageTable g_langKeyboardPair;
LanguageTable g_langKeyboardUpdate;

// Option-list tables: the inner key comes from the field the rule names, and a key may hold
// several texts unless the rule sets onePerKey.
LanguageTable g_langMouseKeyOptions;
LanguageTable g_langMouseLightOffTimeOptions;
LanguageTable g_langMouseReportRates;
LanguageTable g_langMouseInsertEventOptions;
LanguageTable g_langMouseDpiModeOptions;
LanguageTable g_langMouseTabsList;
LanguageTable g_langMouseProfileOptions;
LanguageTable g_langMouseDPIEffectOptions;
LanguageTable g_langMouseLightModeOptions;
LanguageTable g_langMouseStatusDescriptionList;
LanguageTable g_langMouseReceiverList;
// Holds (option, info) pairs without a key, which no rule row can describe, so the loader and
// ClearLanguageTables name it directly.
QVector<LanguagePairList> g_langMouseReceiverStatusList;
LanguageTable g_langMouseLODOptions;
LanguageTable g_langMousePerformanceOptions;
LanguageTable g_langMouseSensorModeOptions;
LanguageTable g_langMouseRandomDelayList;
LanguageTable g_langKeyboardLightOffTimeOptions;
LanguageTable g_langKeyboardReportRates;
LanguageTable g_langKeyboardTabList;
LanguageTable g_langKeyboardDisableList;
LanguageTable g_langKeyboardFunctionList;
LanguageTable g_langKeyboardModeList;
LanguageTable g_langKeyboardInsertEventOptions;
LanguageTable g_langKeyboardKeyFunctions00;
LanguageTable g_langKeyboardKeyFunctions01;
LanguageTable g_langKeyboardKeyFunctions02;
LanguageTable g_langKeyboardKeyFunctions03;
LanguageTable g_langKeyboardKeyFunctions05;
LanguageTable g_langKeyboardKeyFunctions06;
LanguageTable g_langKeyboardKeyFunctions09;
LanguageTable g_langKeyboardKeyFunctions0A;

// Filled from the XML file, not per language: its index counts company records and is no language
// index.
QVector<QStringList> g_companyInfo;

namespace {
constexpr auto M = DeviceKind::Mouse;
constexpr auto K = DeviceKind::Keyboard;
constexpr auto Num = FieldForm::Number;
constexpr auto Txt = FieldForm::Text;

// The pointer leads into the table and is good only until the table is next appended to or
// cleared.
const LanguageMap* ElementOf(const LanguageTable& table, int index)
{
    if (index < 0 || index >= table.size())
        return nullptr;
    return &table.at(index);
}
} // namespace

const std::array<SectionTableRule, kSectionTableCount>& SectionTableRules()
{
    // The row count must equal kSectionTableCount: with fewer rows the rest would hold null table
    // pointers, which AppendBuffers and ClearLanguageTables dereference. The mouse has a row for
    // each of the eleven section names, the keyboard for seven; keyboard texts under the other
    // four are dropped.
    static const std::array<SectionTableRule, kSectionTableCount> rules{{
        {M, "AdvancedSettings", &g_langMouseAdvancedSettings},
        {M, "Settings", &g_langMouseSettings},
        {M, "common", &g_langMouseCommon},
        {M, "home", &g_langMouseHome},
        {M, "infoTips", &g_langMouseInfoTips},
        {M, "key", &g_langMouseKey},
        {M, "light", &g_langMouseLight},
        {M, "macro", &g_langMouseMacro},
        {M, "pair", &g_langMousePair},
        {M, "sensor", &g_langMouseSensor},
        {M, "update", &g_langMouseUpdate},
        {K, "Settings", &g_langKeyboardSettings},
        {K, "common", &g_langKeyboardCommon},
        {K, "key", &g_langKeyboardKey},
        {K, "light", &g_langKeyboardLight},
        {K, "macro", &g_langKeyboardMacro},
        {K, "pair", &g_langKeyboardPair},
        {K, "update", &g_langKeyboardUpdate},
    }};
    return rules;
}

const std::array<ListTableRule, kListTableCount>& ListTableRules()
{
    // A mouse ReportRates entry with value 1000 and option "1000 Hz" adds key "1000" with that
    // text. A Num key that is missing or not whole becomes "0", so such entries gather under one
    // key. The type is compared exactly: keyboardKeyfunctions entries of type "0x04" or "0x0a"
    // match no row and are dropped. The row count must equal kListTableCount.
    static const std::array<ListTableRule, kListTableCount> rules{{
        {M, "KeyOptions", "value", Txt, "label", false, nullptr, &g_langMouseKeyOptions},
        {M, "LightOffTimeOptions", "value", Num, "option", false, nullptr, &g_langMouseLightOffTimeOptions},
        {M, "ReportRates", "value", Num, "option", false, nullptr, &g_langMouseReportRates},
        {M, "InsertEventOptions", "command", Num, "option", false, nullptr, &g_langMouseInsertEventOptions},
        {M, "dpiModeOptions", "value", Num, "option", true, nullptr, &g_langMouseDpiModeOptions},
        {M, "tabsList", "id", Num, "option", false, nullptr, &g_langMouseTabsList},
        {M, "ProfileOptions", "value", Num, "option", false, nullptr, &g_langMouseProfileOptions},
        {M, "DPIEffectOptions", "value", Num, "option", false, nullptr, &g_langMouseDPIEffectOptions},
        {M, "LightModeOptions", "value", Num, "option", true, nullptr, &g_langMouseLightModeOptions},
        {M, "StatusDescriptionList", "value", Txt, "option", false, nullptr, &g_langMouseStatusDescriptionList},
        {M, "receiverList", "value", Num, "option", false, nullptr, &g_langMouseReceiverList},
        {M, "LODOptions", "value", Num, "option", false, nullptr, &g_langMouseLODOptions},
        {M, "PerformanceOptions", "value", Num, "option", false, nullptr, &g_langMousePerformanceOptions},
        {M, "SensorModeOptions", "value", Num, "option", false, nullptr, &g_langMouseSensorModeOptions},
        {M, "randomDelayList", "value", Num, "option", false, nullptr, &g_langMouseRandomDelayList},
        {K, "LightOffTimeOptions", "value", Num, "option", false, nullptr, &g_langKeyboardLightOffTimeOptions},
        {K, "ReportRates", "value", Num, "option", false, nullptr, &g_langKeyboardReportRates},
        {K, "keyboardTabList", "value", Num, "option", false, nullptr, &g_langKeyboardTabList},
        {K, "DisableList", "value", Num, "option", false, nullptr, &g_langKeyboardDisableList},
        {K, "FunctionList", "value", Num, "option", false, nullptr, &g_langKeyboardFunctionList},
        {K, "modeList", "value", Num, "option", false, nullptr, &g_langKeyboardModeList},
        {K, "InsertEventOptions", "command", Num, "option", false, nullptr, &g_langKeyboardInsertEventOptions},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x00", &g_langKeyboardKeyFunctions00},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x01", &g_langKeyboardKeyFunctions01},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x02", &g_langKeyboardKeyFunctions02},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x03", &g_langKeyboardKeyFunctions03},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x05", &g_langKeyboardKeyFunctions05},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x06", &g_langKeyboardKeyFunctions06},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x09", &g_langKeyboardKeyFunctions09},
        {K, "keyboardKeyfunctions", "value", Txt, "label", false, "0x0A", &g_langKeyboardKeyFunctions0A},
    }};
    return rules;
}

bool IsSectionName(const QString& key)
{
    // The match is case-sensitive. A section used in SectionTableRules must also stand here, or
    // the walker never makes it current and its table gets only empty elements.
    static const QStringList names{QStringLiteral("AdvancedSettings"),
                                   QStringLiteral("Settings"),
                                   QStringLiteral("common"),
                                   QStringLiteral("home"),
                                   QStringLiteral("infoTips"),
                                   QStringLiteral("key"),
                                   QStringLiteral("light"),
                                   QStringLiteral("macro"),
                                   QStringLiteral("pair"),
                                   QStringLiteral("sensor"),
                                   QStringLiteral("update")};
    return names.contains(key);
}

QString LanguageText(const LanguageTable& table, int index, const QString& key)
{
    // A missing key and a stored empty text look alike to the caller: both come back empty.
    return LanguageTextIfAny(table, index, key, QString());
}

QString LanguageTextIfAny(const LanguageTable& table, int index, const QString& key, const QString& fallback)
{
    const LanguageMap* element = ElementOf(table, index);
    if (!element)
        return fallback;
    const auto it = element->constFind(key); // the entry read last comes first
    // The fallback stands in only for a missing index or key; a stored empty text is returned as
    // it is.
    return it == element->constEnd() ? fallback : it.value();
}

QStringList LanguageTexts(const LanguageTable& table, int index, const QString& key)
{
    const LanguageMap* element = ElementOf(table, index);
    // Newest first: options read as A, then B under one key come back as B, A.
    return element ? element->values(key) : QStringList();
}

void ClearLanguageTables()
{
    // Loading appends, so a reload needs this first: two files loaded twice would put the second
    // set at indexes 2 and 3, while 0 and 1 still gave the old texts.
    for (const SectionTableRule& rule : SectionTableRules())
        rule.table->clear();
    for (const ListTableRule& rule : ListTableRules())
        rule.table->clear();
    // These two have no rule row, so the loops above do not reach them.
    g_langMouseReceiverStatusList.clear();
    g_companyInfo.clear();
}
