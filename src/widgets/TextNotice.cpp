/*
 * The firmware warning's dialog, opened without Return as a shortcut.
 */
#include "widgets/TextNotice.h"

TextNotice::TextNotice(QWidget* parent)
    : UpDateWarning(parent, ReturnKey::DoesNothing)
{
}
