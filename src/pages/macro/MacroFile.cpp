#include "pages/macro/MacroFile.h"

bool IsValidRepeatCode(int code)
{
    return (code >= 1 && code <= MacroRepeatMaxCycles) || code == MacroRepeatUntilPressedAgain
           || code == MacroRepeatWhileHeld || code == MacroRepeatUntilAnyKey;
}

MacroFileContent ParseMacroFile(const QByteArray& bytes, const MouseButtonNames& mouse)
{
    MacroFileContent content;
    const QVector<QByteArray> lines = SplitMacroFileLines(bytes);
    if (lines.isEmpty())
        return content;
    content.hasRepeatLine = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList tokens = QString::fromUtf8(lines[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (i == 0) {
            content.repeatCode = tokens.isEmpty() ? 0 : tokens.first().trimmed().toInt();
            continue;
        }
        if (tokens.size() == 3) {
            const QString name = MacroCodeToKeyName(tokens[0], tokens[1].toInt(), mouse);
            if (tokens[2] == QLatin1String("0\n"))
                content.items.append({name, false});
            else if (tokens[2] == QLatin1String("1\n"))
                content.items.append({name, true});
        } else if (tokens.size() == 1) {
            content.items.append({QString(tokens[0]).remove(QLatin1Char('\n')), false});
        }
    }
    return content;
}

QVector<QByteArray> SplitMacroFileLines(const QByteArray& bytes)
{
    QByteArray text = bytes;
    text.replace('\r', QByteArray());
    // Lines keep their "\n": a key line is complete only when its action digit is followed by one.
    QVector<QByteArray> lines;
    int start = 0;
    while (start < text.size()) {
        const int end = text.indexOf('\n', start);
        const int next = end < 0 ? text.size() : end + 1;
        lines.append(text.mid(start, next - start));
        start = next;
    }
    return lines;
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
    QStringList names;
    for (const QString& file : sortedFileNames) {
        if (!file.contains(QLatin1String("xml")))
            names.append(QString(file).remove(QLatin1String(".ini")));
    }
    return names;
}
