#pragma once

#include <QString>
#include <QStringList>

// The languages the program knows, in the order that defines the language
// index: the position among the rows that Config.ini [Option] enables.
struct LanguageRow {
    const char* switchKey; // Config.ini Option/<switchKey>: non-zero enables the row
    const char* file;      // Language/<file> beside the executable
    const char* itemText;  // the text of the language combo boxes (UTF-8)
    const char* code;      // g_languageCode while the language is chosen
    const char* qtLocale;  // the locale of Qt's own translations; "" for Qt's own English
};

const QVector<LanguageRow>& LanguageRows();

// File names (e.g. "en.json") of the enabled languages, language index order.
QStringList EnabledLanguageFiles();
// Combo box texts of the enabled languages, language index order.
QStringList EnabledLanguageItems();
// The locale of Qt's own translations ("zh_CN") for the enabled language at `index`; "" for
// English and for an index that names no enabled language.
QString QtLocaleOfLanguage(int index);
// The language code of a combo box text; "" for a text that is no language's.
QString LanguageCodeForItem(const QString& itemText);

// Takes the language code of a combo box text; a text that is no language's keeps the code.
void FollowLanguageItem(const QString& itemText);
// The user chose the language at `index` (combo box text `itemText`): it is stored in
// Macro.ini, becomes the current language and every page is told (SigAllLanguage).
void ChooseLanguage(int index, const QString& itemText);
