#include "language/LanguageList.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"

#include <QVector>

const QVector<LanguageRow>& LanguageRows()
{
    static const QVector<LanguageRow> rows{
        {"English", "en.json", "English", "en"},
        {"zh-CN", "zh-CN.json", "简体中文", "cn"},
        {"zh-CNtr", "zh-TW.json", "繁体中文", "cntr"},
        {"Arbic", "ar.json", "Arbic", "ar"},
        {"Japanese", "ja.json", "Japanese", "ja"},
        {"Korean", "ko.json", "Korean", "ko"},
        {"Russian", "ru.json", "Russian", "ru"},
        {"Turkey", "tr.json", "Turkey", "tk"},
        {"Polski", "Polski.json", "Polski", "pl"},
        {"Pt", "pt.json", "Portuguese", "pty"},
        {"XBY", "es.json", "Spanish", "xby"},
        {"De", "de.json", "German", "De"},
        {"Fr", "fr.json", "French", "Fr"},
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

QString LanguageCodeForItem(const QString& itemText)
{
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
    g_languageIndex = index;
    FollowLanguageItem(itemText);
    PostMsg::Instance()->EmitSigAllLanguage(index);
}
