#pragma once

#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Texts of every enabled language, filled once at start from Language/<code>.json
// (LanguageLoader). Element i of every table belongs to language index i, so all
// tables have one element per enabled language.
//
// A section table keeps one text per key. A list table keeps every entry, the one
// read last first among the texts of one key; two list tables keep one per key.
using LanguageMap = QMultiMap<QString, QString>;
using LanguageTable = QVector<LanguageMap>;
using LanguagePairList = QList<QPair<QString, QString>>; // (option, info) in file order

// Section tables.
extern LanguageTable g_langMouseAdvancedSettings;
extern LanguageTable g_langMouseSettings;
extern LanguageTable g_langMouseCommon;
extern LanguageTable g_langMouseHome;
extern LanguageTable g_langMouseInfoTips;
extern LanguageTable g_langMouseKey;
extern LanguageTable g_langMouseLight;
extern LanguageTable g_langMouseMacro;
extern LanguageTable g_langMousePair;
extern LanguageTable g_langMouseSensor;
extern LanguageTable g_langMouseUpdate;
extern LanguageTable g_langKeyboardSettings;
extern LanguageTable g_langKeyboardCommon;
extern LanguageTable g_langKeyboardKey;
extern LanguageTable g_langKeyboardLight;
extern LanguageTable g_langKeyboardMacro;
extern LanguageTable g_langKeyboardPair;
extern LanguageTable g_langKeyboardUpdate;

// Option-list tables.
extern LanguageTable g_langMouseKeyOptions;
extern LanguageTable g_langMouseLightOffTimeOptions;
extern LanguageTable g_langMouseReportRates;
extern LanguageTable g_langMouseInsertEventOptions;
extern LanguageTable g_langMouseDpiModeOptions; // one text per key
extern LanguageTable g_langMouseTabsList;
extern LanguageTable g_langMouseProfileOptions;
extern LanguageTable g_langMouseDPIEffectOptions;
extern LanguageTable g_langMouseLightModeOptions; // one text per key
extern LanguageTable g_langMouseStatusDescriptionList;
extern LanguageTable g_langMouseReceiverList;
extern QVector<LanguagePairList> g_langMouseReceiverStatusList;
extern LanguageTable g_langMouseLODOptions;
extern LanguageTable g_langMousePerformanceOptions;
extern LanguageTable g_langMouseSensorModeOptions;
extern LanguageTable g_langMouseRandomDelayList;
extern LanguageTable g_langKeyboardLightOffTimeOptions;
extern LanguageTable g_langKeyboardReportRates;
extern LanguageTable g_langKeyboardTabList;
extern LanguageTable g_langKeyboardDisableList;
extern LanguageTable g_langKeyboardFunctionList;
extern LanguageTable g_langKeyboardModeList;
extern LanguageTable g_langKeyboardInsertEventOptions;
extern LanguageTable g_langKeyboardKeyFunctions00;
extern LanguageTable g_langKeyboardKeyFunctions01;
extern LanguageTable g_langKeyboardKeyFunctions02;
extern LanguageTable g_langKeyboardKeyFunctions03;
extern LanguageTable g_langKeyboardKeyFunctions05;
extern LanguageTable g_langKeyboardKeyFunctions06;
extern LanguageTable g_langKeyboardKeyFunctions09;
extern LanguageTable g_langKeyboardKeyFunctions0A;

// Company records from Language/Net.xml: name, Chinese name, Chinese web text,
// English web text.
extern QVector<QStringList> g_companyInfo;

// The text under `key` for language `index`; "" when the key or the language is missing.
QString LanguageText(const LanguageTable& table, int index, const QString& key);
// The same, with `fallback` in place of a missing text.
QString LanguageTextIfAny(const LanguageTable& table, int index, const QString& key, const QString& fallback);
// Every text under `key`, the one read last first.
QStringList LanguageTexts(const LanguageTable& table, int index, const QString& key);

// Empties every table and g_companyInfo (a new load starts from nothing).
void ClearLanguageTables();
