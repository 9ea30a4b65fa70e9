#include "pages/macro/MacroName.h"

#include <QFile>

namespace {

// One of the printable ASCII characters no macro name holds; tested for each character of every
// name listed or read, so by a switch rather than a search of a string.
bool RefusedAscii(ushort u)
{
    switch (u) {
    case '/':
    case '\\':
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*': return true;
    default: return false;
    }
}

// Printable ASCII, at most MaxMacroNameBytes of it, none of the refused characters or parts:
// the common name, valid without the costlier tests below (every 8-bit encoding of a file
// name keeps ASCII as it is, one byte a character). False says nothing: the full rule decides.
bool PlainValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > MaxMacroNameBytes || name.front() == QLatin1Char('.'))
        return false;
    // One pass: a refused character, or a refused part ("..", "xml", ".ini") starting here.
    for (int i = 0; i < name.size(); ++i) {
        const ushort u = name.at(i).unicode();
        if (u < 0x20 || u > 0x7E || RefusedAscii(u))
            return false;
        if (u == '.' || u == 'x') {
            const QStringRef rest = name.midRef(i);
            if (rest.startsWith(QLatin1String("..")) || rest.startsWith(QLatin1String("xml"))
                || rest.startsWith(QLatin1String(".ini")))
                return false;
        }
    }
    return true;
}

} // namespace

MacroNameProblem CheckMacroName(const QString& name)
{
    if (PlainValidName(name))
        return MacroNameProblem::None;
    if (name.isEmpty())
        return MacroNameProblem::Empty;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return MacroNameProblem::Separator;
    if (name.contains(QLatin1String("..")))
        return MacroNameProblem::DotDot;
    if (name.startsWith(QLatin1Char('.')))
        return MacroNameProblem::LeadingDot;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.unicode() < 0x20)
            return MacroNameProblem::Control;
        if (QStringLiteral("<>:\"|?*").contains(c))
            return MacroNameProblem::Reserved;
    }
    if (name.contains(QLatin1String("xml")) || name.contains(QLatin1String(".ini")))
        return MacroNameProblem::Unlistable;
    if (QFile::decodeName(QFile::encodeName(name)) != name)
        return MacroNameProblem::Unencodable;
    if (name.toLocal8Bit().size() > MaxMacroNameBytes)
        return MacroNameProblem::TooLong;
    return MacroNameProblem::None;
}
