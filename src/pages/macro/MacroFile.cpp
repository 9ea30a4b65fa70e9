#include "pages/macro/MacroFile.h"

#include "pages/macro/MacroName.h"

#include <utility>

bool IsValidRepeatCode(int code)
{
    return (code >= 1 && code <= MacroRepeatMaxCycles) || code == MacroRepeatUntilPressedAgain
           || code == MacroRepeatWhileHeld || code == MacroRepeatUntilAnyKey;
}

int ShownRepeatCode(int code)
{
    return IsValidRepeatCode(code) ? code : 1;
}

namespace {

bool LineTooLong(const QByteArray& line)
{
    return line.size() - (line.endsWith('\n') ? 1 : 0) > MaxMacroLineBytes;
}

// The file as refused, for the reason given (tooLong or damaged): no event.
MacroFileContent Refused(MacroFileContent content, bool MacroFileContent::*reason)
{
    content.items.clear();
    content.*reason = true;
    return content;
}

enum class LineKind { Key, Delay, Blank, Unreadable };

// An event line (its line end, where it has one, included): a key line is "<code> <kind>
// <action>" with a number as its kind and 0 (press) or 1 (release) as its action, a delay line
// one token holding "ms". A line of spaces alone holds nothing; any other line is none the
// page could show as it stands, nor send as the user meant it.
LineKind ReadEventLine(const QByteArray& line, const MouseButtonNames& mouse, MacroFileItem* item)
{
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    const QStringList tokens = QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return LineKind::Blank;
    if (tokens.size() == 1 && tokens[0].contains(QLatin1String("ms"))) {
        *item = {tokens[0], false};
        return LineKind::Delay;
    }
    bool number = false;
    const int kind = tokens.size() == 3 ? tokens[1].toInt(&number) : 0;
    if (!number || (tokens[2] != QLatin1String("0") && tokens[2] != QLatin1String("1")))
        return LineKind::Unreadable;
    *item = {MacroCodeToKeyName(tokens[0], kind, mouse), tokens[2] == QLatin1String("1")};
    return LineKind::Key;
}

} // namespace

MacroFileContent ParseMacroFile(const QByteArray& bytes, const MouseButtonNames& mouse)
{
    MacroFileContent content;
    MacroFileLines lines(bytes);
    QByteArray line;
    if (!lines.Next(&line))
        return content;
    content.hasRepeatLine = true;
    if (LineTooLong(line))
        return Refused(std::move(content), &MacroFileContent::tooLong);
    if (!IsMacroTextLine(line))
        return Refused(std::move(content), &MacroFileContent::damaged);
    const QStringList first = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    content.repeatCode = first.isEmpty() ? 0 : first.first().trimmed().toInt();
    int events = 0;
    while (lines.Next(&line)) {
        if (LineTooLong(line))
            return Refused(std::move(content), &MacroFileContent::tooLong);
        if (!IsMacroTextLine(line))
            return Refused(std::move(content), &MacroFileContent::damaged);
        MacroFileItem item;
        switch (ReadEventLine(line, mouse, &item)) {
        case LineKind::Blank: continue;
        case LineKind::Unreadable: return Refused(std::move(content), &MacroFileContent::damaged);
        case LineKind::Key: ++events; break;
        case LineKind::Delay: break;
        }
        content.items.append(std::move(item));
        if (events > MaxMacroEvents || content.items.size() > MaxMacroItems)
            return Refused(std::move(content), &MacroFileContent::tooLong);
    }
    return content;
}

MacroFileContent ParseReadMacroFile(const std::optional<QByteArray>& bytes, const MouseButtonNames& mouse)
{
    if (bytes)
        return ParseMacroFile(*bytes, mouse);
    MacroFileContent content;
    content.hasRepeatLine = true;
    return Refused(std::move(content), &MacroFileContent::damaged);
}

QString RefusalNotice(const MacroFileContent& content)
{
    if (content.damaged)
        return QStringLiteral("DialogMacroDamaged");
    return content.tooLong ? QStringLiteral("DialogMacroTooLong") : QString();
}

QString MacroFromMouseNotice(const MacroFileContent& before, const MacroFileContent& after)
{
    const bool events = !RefusalNotice(before).isEmpty() || before.items != after.items;
    const bool repeat = ShownRepeatCode(before.repeatCode) != ShownRepeatCode(after.repeatCode);
    if (events && repeat)
        return QStringLiteral("DialogMacroFromMouseBoth");
    if (repeat)
        return QStringLiteral("DialogMacroFromMouseRepeat");
    return events ? QStringLiteral("DialogMacroFromMouse") : QString();
}

bool IsMacroText(const QString& text)
{
    for (const QChar c : text) {
        if ((c.category() == QChar::Other_Control || c.unicode() < 0x20) && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

bool IsMacroTextLine(const QByteArray& line)
{
    const QByteArray bytes = line.endsWith('\n') ? line.chopped(1) : line;
    // Every byte below 0x80 is its own character: most lines need no decoding.
    bool ascii = true;
    for (const char c : bytes) {
        if ((uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7F)
            return false;
        ascii = ascii && uchar(c) < 0x80;
    }
    if (ascii)
        return true;
    // A byte that is no UTF-8 decodes to a replacement character of three bytes.
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes && IsMacroText(text);
}

bool MacroFileLines::Next(QByteArray* line)
{
    while (pos_ < bytes_.size()) {
        const int end = bytes_.indexOf('\n', pos_);
        const int next = end < 0 ? bytes_.size() : end + 1;
        *line = bytes_.mid(pos_, next - pos_);
        pos_ = next;
        line->replace('\r', QByteArray());
        if (!line->isEmpty()) // a piece of carriage returns alone is no line
            return true;
    }
    return false;
}

QByteArray SerializeMacroFile(int repeatCode, const QVector<MacroFileItem>& items, const MouseButtonNames& mouse)
{
    return QByteArray::number(repeatCode) + '\n' + SerializeMacroItems(items, mouse);
}

QByteArray SerializeMacroItems(const QVector<MacroFileItem>& items, const MouseButtonNames& mouse)
{
    QByteArray out;
    for (const MacroFileItem& item : items) {
        if (item.IsDelay()) {
            out += item.text.toUtf8() + '\n';
            continue;
        }
        MacroTokens tokens = KeyNameToMacroTokens(item.text, mouse);
        if (tokens.isEmpty()) // a name of no key (another language's mouse button): the empty key
            tokens = KeyNameToMacroTokens(QString(), mouse);
        out += tokens.code.toLatin1() + ' ' + tokens.kind.toLatin1() + ' ' + (item.release ? "1\n" : "0\n");
    }
    return out;
}

namespace {

const QLatin1String kExtension(".ini");

} // namespace

QString MacroFileName(const QString& name)
{
    return name + kExtension;
}

QStringList MacroListNames(const QStringList& sortedFileNames)
{
    QStringList names;
    for (const QString& file : sortedFileNames) {
        if (!file.endsWith(kExtension))
            continue;
        const QString name = file.chopped(kExtension.size());
        if (CheckMacroName(name) == MacroNameProblem::None)
            names.append(name);
    }
    return names;
}
