/*
 * Maps between a language's index, its file, its combo box text and its codes, with one table of
 * rows as the source. The index counts only enabled rows; the two lists and QtLocaleOfLanguage use
 * the same Enabled test in the same row order, so a position means the same language in each.
 * ChooseLanguage stores a choice and announces it.
 */
#include "language/LanguageList.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"

#include <QVector>

const QVector<LanguageRow>& LanguageRows()
{
    // Reordering or inserting rows shifts the indexes, and with them the meaning of an index
    // already stored in Macro.ini.
    static const QVector<LanguageRow> rows{
        {"English", "en.json", "English", "en", ""},
        {"zh-CN", "zh-CN.json", "简体中文", "cn", "zh_CN"},
        {"zh-CNtr", "zh-TW.json", "繁体中文", "cntr", "zh_TW"},
        {"Arbic", "ar.json", "Arbic", "ar", "ar"},
        {"Japanese", "ja.json", "Japanese", "ja", "ja"},
        {"Korean", "ko.json", "Korean", "ko", "ko"},
        {"Russian", "ru.json", "Russian", "ru", "ru"},
        {"Turkey", "tr.json", "Turkey", "tk", "tr"},
        {"Polski", "Polski.json", "Polski", "pl", "pl"},
        {"Pt", "pt.json", "Portuguese", "pty", "pt"},
        {"XBY", "es.json", "Spanish", "xby", "es"},
        {"De", "de.json", "German", "De", "de"},
        {"Fr", "fr.json", "French", "Fr", "fr"},
    };
    return rows;
}

namespace {

bool Enabled(const LanguageRow& row)
{
    return ConfigIni::Instance()->IntValue(QStringLiteral("Option"), QString::fromLatin1(row.switchKey)) != 0;
}

} // namespace

QStringList EnabledLanguageFiles()
{
    QStringList files;
    for (const LanguageRow& row : LanguageRows()) {
        if (Enabled(row))
            files << QString::fromLatin1(row.file);
    }
    return files;
}

QStringList EnabledLanguageItems()
{
    QStringList items;
    for (const LanguageRow& row : LanguageRows()) {
        if (Enabled(row))
            items << QString::fromUtf8(row.itemText);
    }
    return items;
}

QString QtLocaleOfLanguage(int index)
{
    int enabled = 0;
    for (const LanguageRow& row : LanguageRows()) {
        // The count advances only on enabled rows: with English off and both Chinese rows on,
        // index 1 passes zh-CN and returns "zh_TW". A negative index never matches.
        if (Enabled(row) && enabled++ == index)
            return QString::fromLatin1(row.qtLocale);
    }
    return QString();
}

QString LanguageCodeForItem(const QString& itemText)
{
    // Searches the rows whether enabled or not.
    for (const LanguageRow& row : LanguageRows()) {
        if (itemText == QString::fromUtf8(row.itemText))
            return QString::fromLatin1(row.code);
    }
    return QString();
}

void FollowLanguageItem(const QString& itemText)
{
    const QString code = LanguageCodeForItem(itemText);
    if (!code.isEmpty())
        g_languageCode = code;
}

void ChooseLanguage(int index, const QString& itemText)
{
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    // Index and code are set before the signal goes out, so its receivers find the choice already
    // in the globals.
    g_languageIndex = index;
    FollowLanguageItem(itemText);
    PostMsg::Instance()->EmitSigAllLanguage(index);
}
