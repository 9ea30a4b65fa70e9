#pragma once

// One reset of the program's data globals for tests: every session, page, shell and
// home-list global back to its start value.

namespace kvtest {

void ResetGlobals();

} // namespace kvtest
