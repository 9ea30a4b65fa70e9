#pragma once

#include <QString>

// Why a name cannot be a macro's name. A macro name is the base name of its
// file in the macro folder, so it must stay inside that folder and list back
// under the same name.
enum class MacroNameProblem {
    None,
    Empty,
    TooLong,     // more than MaxMacroNameBytes in the local 8-bit encoding
    Separator,   // '/' or '\'
    DotDot,      // ".." anywhere
    LeadingDot,  // a hidden file would not be listed
    Control,     // a control character
    Reserved,    // one of < > : " | ? *
    Unlistable,  // "xml" or ".ini" in it: the listing would skip it or show another name
    Unencodable, // not the same after the file-name encoding (a lone surrogate): it would name another file
};

constexpr int MaxMacroNameBytes = 30;

MacroNameProblem CheckMacroName(const QString& name);
