#pragma once

#include <QString>
#include <QStringList>

// The languages the program knows, in the order that defines the language
// index: the position among the rows that Config.ini [Option] enables.
struct LanguageRow {
    const char* switchKey; // Config.ini Option/<switchKey>: non-zero enables the row
    const char* file;      // Language/<file> beside the executable
};

const QVector<LanguageRow>& LanguageRows();

// File names (e.g. "en.json") of the enabled languages, language index order.
QStringList EnabledLanguageFiles();
