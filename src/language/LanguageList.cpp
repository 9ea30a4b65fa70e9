#include "language/LanguageList.h"

#include "device/ConfigIni.h"

#include <QVector>

const QVector<LanguageRow>& LanguageRows()
{
    static const QVector<LanguageRow> rows{
        {"English", "en.json"},    {"zh-CN", "zh-CN.json"}, {"zh-CNtr", "zh-TW.json"}, {"Arbic", "ar.json"},
        {"Japanese", "ja.json"},   {"Korean", "ko.json"},   {"Russian", "ru.json"},    {"Turkey", "tr.json"},
        {"Polski", "Polski.json"}, {"Pt", "pt.json"},       {"XBY", "es.json"},        {"De", "de.json"},
        {"Fr", "fr.json"},
    };
    return rows;
}

QStringList EnabledLanguageFiles()
{
    QStringList files;
    for (const LanguageRow& row : LanguageRows()) {
        if (ConfigIni::Instance()->IntValue(QStringLiteral("Option"), QString::fromLatin1(row.switchKey)) != 0)
            files << QString::fromLatin1(row.file);
    }
    return files;
}
