#include "pages/macro/MacroFile.h"

#include "pages/macro/MacroName.h"

#include <utility>

bool IsValidRepeatCode(int code)
{
    return (code >= 1 && code <= MacroRepeatMaxCycles) || code == MacroRepeatUntilPressedAgain
           || code == MacroRepeatWhileHeld || code == MacroRepeatUntilAnyKey;
}

namespace {

bool LineTooLong(const QByteArray& line)
{
    return line.size() - (line.endsWith('\n') ? 1 : 0) > MaxMacroLineBytes;
}

MacroFileContent Refused(MacroFileContent content)
{
    content.items.clear();
    content.tooLong = true;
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
        return Refused(std::move(content));
    const QStringList first = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    content.repeatCode = first.isEmpty() ? 0 : first.first().trimmed().toInt();
    while (lines.Next(&line)) {
        if (LineTooLong(line))
            return Refused(std::move(content));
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
            return Refused(std::move(content));
    }
    return content;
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

QStringList MacroListNames(const QStringList& sortedFileNames)
{
    const QLatin1String extension(".ini");
    QStringList names;
    for (const QString& file : sortedFileNames) {
        if (!file.endsWith(extension))
            continue;
        const QString name = file.chopped(extension.size());
        if (CheckMacroName(name) == MacroNameProblem::None)
            names.append(name);
    }
    return names;
}
