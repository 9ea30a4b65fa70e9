#pragma once

#include "language/LanguageTables.h"

#include <array>

// Which JSON section or option list fills which table.

enum class DeviceKind { Keyboard, Mouse };

struct SectionTableRule {
    DeviceKind kind;
    const char* section;
    LanguageTable* table;
};

// How an option field becomes a key or a text: a number is a whole JSON number
// written as decimal text ("0" otherwise), a text a JSON string ("" otherwise).
enum class FieldForm { Number, Text };

struct ListTableRule {
    DeviceKind kind;
    const char* list;
    const char* keyField;
    FieldForm keyForm;
    const char* textField;
    bool onePerKey;   // a later entry replaces the texts of its key
    const char* type; // only entries whose "type" text equals this; nullptr: every entry
    LanguageTable* table;
};

constexpr int kSectionTableCount = 18;
constexpr int kListTableCount = 30;

const std::array<SectionTableRule, kSectionTableCount>& SectionTableRules();
const std::array<ListTableRule, kListTableCount>& ListTableRules();

// The eleven keys that switch the current section wherever they stand.
bool IsSectionName(const QString& key);

// The list of (option, info) pairs: mouse "receiverStatusList".
constexpr const char* kPairListName = "receiverStatusList";
