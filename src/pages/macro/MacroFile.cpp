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
    while (lines.Next(&line)) {
        if (LineTooLong(line))
            return Refused(std::move(content), &MacroFileContent::tooLong);
        if (!IsMacroTextLine(line))
            return Refused(std::move(content), &MacroFileContent::damaged);
        const QStringList tokens = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.size() == 3) {
            const QString name = MacroCodeToKeyName(tokens[0], tokens[1].toInt(), mouse);
            if (tokens[2] == QLatin1String("0\n"))
                content.items.append({name, false});
            else if (tokens[2] == QLatin1String("1\n"))
                content.items.append({name, true});
        } else if (tokens.size() == 1) {
            content.items.append({QString(tokens[0]).remove(QLatin1Char('\n')), false});
        }
        if (content.items.size() > MaxMacroItems)
            return Refused(std::move(content), &MacroFileContent::tooLong);
    }
    return content;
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
    return repeat ? QStringLiteral("DialogMacroFromMouseRepeat") : QStringLiteral("DialogMacroFromMouse");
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
