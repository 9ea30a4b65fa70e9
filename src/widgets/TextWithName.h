#pragma once

// A language text that names something ("Delete the macro “%1”?"), put into the label that shows it.

#include <QString>

class QLabel;

// `text` with its "%1" replaced by `name`, the name shortened in its middle ("ab…yz") as far as
// the whole text needs to fit `label`'s lines. A text without "%1" stays as it is.
QString TextWithName(const QLabel& label, const QString& text, const QString& name);
