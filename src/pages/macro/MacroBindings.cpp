/*
 * Creates the shared object on the first call, then reuses it.
 */
#include "pages/macro/MacroBindings.h"

MacroBindings* MacroBindings::Instance()
{
    static MacroBindings bindings;
    return &bindings;
}
