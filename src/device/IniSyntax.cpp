#include "device/IniSyntax.h"

#include <QStringList>
#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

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
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const ushort code = c.unicode();
        // A slash is written as QSettings writes it, a backslash, but not as the name's last
        // character, where the backslash would join the '=' that follows.
        if (c == QLatin1Char('/') && i + 1 < key.size())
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
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool named = c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
                           || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        // Escaped as well: what UTF-8 cannot carry back (half of a surrogate pair) and a byte
        // order mark, which the reader drops where it starts a run of text.
        const bool paired = (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
                            || (c.isLowSurrogate() && i > 0 && value.at(i - 1).isHighSurrogate());
        const bool unwritable = (c.isSurrogate() && !paired) || c.unicode() == 0xFEFF;
        const bool hex = !named && (c.unicode() < 0x20 || unwritable || (afterHex && HexDigit(c)));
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

bool Space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool Special(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line of an INI text: where it starts, how long it is, where its first '='
// outside quotes stands (-1: none).
struct IniLine {
    int start = 0;
    int length = 0;
    int equals = -1;
};

// The next line from `pos` on, as QSettings splits the text: leading blanks and blank lines
// skipped, a line starting with ';' a comment, a quoted text or a '\' going on over line
// ends, an unquoted ';' ending the line. False at the end of the text.
bool NextLine(const QByteArray& data, int& pos, IniLine& line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < size && Space(data.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        const char c = data.at(i);
        ++i;
        if (!Special(c))
            continue;
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (i == start + 1) { // ';' opening a comment line
            while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            while (i < size && Space(data.at(i)))
                ++i;
            start = i;
        } else if (!inQuotes) {
            --i;
            break;
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// A group or key of the file: '\' read as '/', %XX and %UXXXX as the character, every
// other byte as the Latin-1 character.
QString UnescapedKey(const QByteArray& data, int from, int to)
{
    QString key;
    int i = from;
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == to - 1) {
            key += QLatin1Char(c);
            ++i;
            continue;
        }
        const int first = data.at(i + 1) == 'U' ? i + 2 : i + 1;
        const int digits = first == i + 2 ? 4 : 2;
        bool ok = false;
        const int code = first + digits <= to ? data.mid(first, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

void ChopTrailingSpaces(QString& text, int limit)
{
    int size = text.size();
    while (size > limit && (text.at(size - 1) == QLatin1Char(' ') || text.at(size - 1) == QLatin1Char('\t')))
        --size;
    text.truncate(size);
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The text of a value, or its items when it is a list (an unquoted ','), as QSettings
// undoes its quotes and escapes.
QStringList UnescapedItems(const QByteArray& data, bool* isList)
{
    static const char named[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                    {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const int size = data.size();
    QStringList items;
    QString text;
    bool inQuotes = false;
    bool quoted = false;
    *isList = false;
    int i = 0;
    const auto skipSpaces = [&] {
        while (i < size && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = 0;
    while (i < size) {
        const char c = data.at(i);
        if (c == '\\') {
            if (++i >= size)
                return *isList ? items << text : QStringList{text};
            const char escaped = data.at(i++);
            const auto name = std::find_if(std::begin(named), std::end(named),
                                           [escaped](const char* pair) { return pair[0] == escaped; });
            if (name != std::end(named)) {
                text += QLatin1Char((*name)[1]);
                chopLimit = text.size();
                continue;
            }
            if (escaped == 'x' && i < size && std::isxdigit(static_cast<unsigned char>(data.at(i)))) {
                unsigned code = 0;
                while (i < size && std::isxdigit(static_cast<unsigned char>(data.at(i))))
                    code = (code << 4) + unsigned(HexValue(data.at(i++)));
                text += QChar(ushort(code));
            } else if (escaped >= '0' && escaped <= '7') {
                unsigned code = unsigned(escaped - '0');
                while (i < size && data.at(i) >= '0' && data.at(i) <= '7')
                    code = (code << 3) + unsigned(data.at(i++) - '0');
                text += QChar(ushort(code));
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < size && (data.at(i) == '\n' || data.at(i) == '\r') && data.at(i) != escaped)
                    ++i;
            } else if (escaped == 'x') {
                if (i >= size)
                    return *isList ? items << text : QStringList{text};
            }
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                ChopTrailingSpaces(text, chopLimit);
            *isList = true;
            items << text;
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            int j = i + 1;
            while (j < size && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            text += utf8->toUnicode(data.constData() + i, j - i);
            i = j;
        }
    }
    if (!quoted)
        ChopTrailingSpaces(text, chopLimit);
    return *isList ? items << text : QStringList{text};
}

QVariant TypedValue(const QString& text)
{
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            if (text.startsWith(QLatin1String("@ByteArray(")))
                return text.midRef(11, text.size() - 12).toLatin1();
            if (text.startsWith(QLatin1String("@String(")))
                return text.mid(8, text.size() - 9);
            for (const char* type : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
                if (text.startsWith(QLatin1String(type)))
                    return QVariant();
            }
            if (text == QLatin1String("@Invalid()"))
                return QVariant();
        }
        if (text.startsWith(QLatin1String("@@")))
            return text.mid(1);
    }
    return text;
}

// Whether `text`, written after "key=" and followed by a line end, stays the whole value of
// its own line: not so for a text that opens a quote or ends in a '\' the file's end closed.
bool StandsAlone(const QByteArray& text)
{
    const QByteArray line = "k=" + text + "\n;";
    int pos = 0;
    IniLine read;
    return NextLine(line, pos, read) && read.start == 0 && read.length == line.size() - 2;
}

} // namespace

IniEntries ParseIni(const QByteArray& text, bool* wellFormed)
{
    IniEntries entries;
    bool understood = true;
    QString section; // "" or "group/"
    int pos = 0;
    IniLine line;
    // A byte order mark is skipped before a first section only, and still counts as a line
    // that is not understood; before a first key it is read as part of the key.
    if (text.startsWith("\xef\xbb\xbf")) {
        int afterMark = 3;
        if (NextLine(text, afterMark, line) && text.at(line.start) == '[') {
            understood = false;
            pos = 3;
        }
    }
    while (NextLine(text, pos, line)) {
        const char first = text.at(line.start);
        if (first == '[') {
            // Looked for within the line: a file of many lines without one is read in one pass.
            const void* bracket = std::memchr(text.constData() + line.start, ']', size_t(line.length));
            const bool closed = bracket != nullptr;
            const int close = closed ? int(static_cast<const char*>(bracket) - text.constData()) : -1;
            understood = understood && closed;
            const QByteArray name =
                text.mid(line.start + 1, (closed ? close : line.start + line.length) - line.start - 1).trimmed();
            if (qstricmp(name.constData(), "general") == 0) {
                section.clear();
                continue;
            }
            section = qstricmp(name.constData(), "%general") == 0 ? QString::fromLatin1(name.mid(1))
                                                                  : UnescapedKey(name, 0, name.size());
            section += QLatin1Char('/');
        } else if (line.equals == -1) {
            understood = understood && first == ';';
        } else {
            int keyEnd = line.equals;
            while (keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
                --keyEnd;
            entries.insert(section + UnescapedKey(text, line.start, keyEnd),
                           text.mid(line.equals + 1, line.start + line.length - line.equals - 1));
        }
    }
    if (wellFormed)
        *wellFormed = understood;
    return entries;
}

QVariant IniValue(const QByteArray& text)
{
    bool isList = false;
    const QStringList items = UnescapedItems(text, &isList);
    if (!isList)
        return TypedValue(items.first());
    QStringList strings = items;
    for (QString& item : strings) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (!item.startsWith(QLatin1String("@@"))) {
            QVariantList typed;
            for (const QString& each : items)
                typed << TypedValue(each);
            return typed;
        }
        item.remove(0, 1);
    }
    return strings;
}

QByteArray IniValueText(const QVariant& value)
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

QByteArray IniText(const IniEntries& entries)
{
    QByteArray text;
    QString section;
    bool sectionTopLevel = false;
    bool first = true;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        // A key without a group is the [General] section's; a key read under a section with
        // an empty name ("[]") starts with its slash and goes back under "[]".
        const bool topLevel = slash < 0;
        const QString group = topLevel ? QString() : it.key().left(slash);
        if (first || group != section || topLevel != sectionTopLevel) {
            if (!first)
                text += '\n';
            if (topLevel)
                text += "[General]\n";
            else if (group.isEmpty())
                text += "[]\n";
            else if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                text += "[%" + group.toLatin1() + "]\n"; // spelt as it was: "[%GeNeral]" reads back as "GeNeral"
            else
                text += '[' + EscapedKey(group) + "]\n";
            section = group;
            sectionTopLevel = topLevel;
            first = false;
        }
        // A text the file had is kept as it was, unless it would run into the next line.
        const QByteArray& value = it.value();
        text += EscapedKey(it.key().mid(slash + 1)) + '=' + (StandsAlone(value) ? value : IniValueText(IniValue(value)))
                + '\n';
    }
    return text;
}
