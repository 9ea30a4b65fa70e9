#pragma once

// Style sheets that a page's panels note while the page's form is built and that the page
// sets once its widgets stand where they stay.

#include <QString>

class QWidget;

namespace SheetAfterBuild {

// Notes `sheet` as the sheet `widget` takes when Apply reaches it. A widget that carries a
// sheet of its own is polished again, sheet parsed anew, each time a widget around it is
// moved (into a tab, a scroll area, a stack); a page's form moves its panels after they
// have been built.
void Note(QWidget* widget, const QString& sheet);

// Gives every widget inside `root` the sheet noted for it, unless the widget was given
// another sheet since.
void Apply(QWidget* root);

} // namespace SheetAfterBuild
