#pragma once

// Names of the program's folder that a style sheet naming a picture by its path would read as its
// own: an apostrophe, '&', '$', a lone '"', a '\' before hex digits, letters such as 'ü'; and a
// plain UTF-8 name such sheets already took. Each with the name of its test row.

#include <QList>
#include <QPair>
#include <QString>

namespace kvtest {

inline QList<QPair<const char*, QString>> SheetFolderNames()
{
    return {{"apostrophe", QStringLiteral("Bob's apps")},
            {"ampersand", QStringLiteral("R&D")},
            {"dollar", QStringLiteral("$x")},
            {"double quote", QStringLiteral("the 12\" ones")},
            {"backslash", QStringLiteral("back\\slash \\41")},
            {"accented letters", QStringLiteral("Programme für Mäuse")},
            {"all at once", QStringLiteral("Bob's & R\"D $x")},
            {"plain UTF-8", QStringLiteral("鼠标 apps")}};
}

} // namespace kvtest
