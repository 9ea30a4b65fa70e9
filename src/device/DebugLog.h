#pragma once

// The program's own trace categories: both are silent unless QT_LOGGING_RULES turns them
// on ("kv390x.trace=true", "kv390x.keys=true"), so a normal run writes nothing.

#include <QLoggingCategory>

// Steps of the session, the update check and the dialogs.
Q_DECLARE_LOGGING_CATEGORY(lcTrace)
// Key codes typed or recorded: what a user types is never written unless asked for by name.
Q_DECLARE_LOGGING_CATEGORY(lcKeys)
