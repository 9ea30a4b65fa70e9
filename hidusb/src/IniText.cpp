/*
 * Turns INI text into sections and entries that remember their line numbers, so that callers can
 * name the line of a bad value. Parsing stops at the first malformed line and reports it through
 * errorLine and error; the sections read before it stay in the result, so callers look at error
 * first. Lookups return pointers into the result's own vectors, valid only while those stay
 * unchanged.
 */
#include "IniText.h"

#include <QStringList>

namespace hidusb {

const IniEntry* IniSection::find(const QString& key) const
{
    // Searched from the end, so of "Port = 1" and a later "port = 3" in the same section the
    // second is found.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return &entries[i];
    }
    return nullptr;
}

const IniSection* IniText::section(const QString& name) const
{
    for (const IniSection& s : sections) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

IniText IniText::parse(const QString& text)
{
    IniText ini;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&ini](int line, const QString& why) {
        ini.errorLine = line;
        ini.error = why;
        return ini;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("section header \"%1\" has no closing ']'").arg(line));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                return fail(lineNo, QStringLiteral("empty section name"));
            if (ini.section(name))
                return fail(lineNo, QStringLiteral("section [%1] appears twice").arg(name));
            ini.sections.push_back(IniSection{name, lineNo, {}});
            continue;
        }
        // Only the first '=' separates: "DataDir = a=b" gives the value "a=b", and "Port =" still
        // makes an entry, with an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(lineNo,
                        QStringLiteral("\"%1\" is neither a section, a key = value line nor a comment").arg(line));
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            return fail(lineNo, QStringLiteral("a value without a key"));
        if (ini.sections.isEmpty())
            return fail(lineNo, QStringLiteral("key \"%1\" comes before any section").arg(key));
        ini.sections.last().entries.push_back(IniEntry{key, line.mid(eq + 1).trimmed(), lineNo});
    }
    return ini;
}

} // namespace hidusb
