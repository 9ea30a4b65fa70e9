#include "pages/macro/MacroName.h"

#include <QFile>

MacroNameProblem CheckMacroName(const QString& name)
{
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
