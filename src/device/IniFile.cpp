#include "device/IniFile.h"

#include "device/SaveWhole.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace {

bool HexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A group or key as QSettings reads it back: letters, digits, '_', '-' and '.' as they
// are, '/' as '\', every other character as %XX or %UXXXX.
QByteArray EscapedKey(const QString& key)
{
    QByteArray text;
    for (const QChar c : key) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('/'))
            text += '\\';
        else if ((code < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('_') || c == QLatin1Char('-')
                 || c == QLatin1Char('.'))
            text += char(code);
        else if (code <= 0xFF)
            text += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            text += "%U" + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    }
    return text;
}

// A text as QSettings reads it back: in quotes when it holds a character the INI line
// gives a meaning to (or spaces at either end), with the escapes QSettings undoes; a
// leading '@' doubled, as QSettings reads "@..." as a typed value.
QByteArray StringText(const QString& value)
{
    QString text;
    if (value.startsWith(QLatin1Char('@')))
        text += QLatin1Char('@');
    bool quoted = value != value.trimmed();
    bool afterHex = false; // a hexadecimal escape takes every hexadecimal digit that follows it
    for (const QChar c : value) {
        const bool named = c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
                           || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        const bool hex = !named && (c.unicode() < 0x20 || (afterHex && HexDigit(c)));
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            text += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            text += QLatin1String("\\t");
        else if (hex)
            text += QLatin1String("\\x") + QString::number(c.unicode(), 16);
        else
            text += c;
        quoted = quoted || named || hex || QStringLiteral(";,=#").contains(c);
        afterHex = hex;
    }
    return (quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text).toUtf8();
}

QByteArray ValueText(const QVariant& value)
{
    if (value.type() != QVariant::StringList)
        return StringText(value.toString());
    const QStringList items = value.toStringList();
    if (items.isEmpty())
        return "@Invalid()";
    QList<QByteArray> quoted;
    for (const QString& item : items)
        quoted << StringText(item);
    return quoted.join(", ");
}

} // namespace

QVariantMap ReadIniFile(const QString& path)
{
    QVariantMap values;
    QSettings::Status read = QSettings::NoError;
    QFile file(path);
    switch (platform::OpenUserFileForReading(&file)) {
    case platform::UserFileOpen::Opened: {
        // QSettings reads the file just opened, by its descriptor's name where the system
        // has one: a file swapped in after the check is not read.
        const QString opened = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
        QSettings settings(QFileInfo::exists(opened) ? opened : path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        // Only read: a QSettings given no change never writes its file.
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        read = settings.status();
        break;
    }
    case platform::UserFileOpen::NotRegular: read = QSettings::FormatError; break;
    case platform::UserFileOpen::Failed: read = QSettings::AccessError; break;
    case platform::UserFileOpen::Missing:
    case platform::UserFileOpen::Refused: break;
    }
    if (read == QSettings::FormatError)
        qWarning("%s is malformed or no regular file; its unreadable part is ignored", qUtf8Printable(path));
    else if (read == QSettings::AccessError)
        qWarning("%s cannot be read", qUtf8Printable(path));
    return values;
}

QByteArray IniText(const QVariantMap& values)
{
    QByteArray text;
    QString section;
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        if (first || group != section) {
            if (!first)
                text += '\n';
            if (group.isEmpty())
                text += "[General]\n";
            else if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                text += "[%General]\n";
            else
                text += '[' + EscapedKey(group) + "]\n";
            section = group;
            first = false;
        }
        text += EscapedKey(it.key().mid(slash + 1)) + '=' + ValueText(it.value()) + '\n';
    }
    return text;
}

bool SaveIniFile(const QString& path, const QVariantMap& values, QString* error)
{
    return SaveUserFile(path, IniText(values), error);
}
