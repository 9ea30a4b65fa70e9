#include "device/DebugLog.h"

// QtInfoMsg: debug lines are off by default; a logging rule turns them on.
Q_LOGGING_CATEGORY(lcTrace, "kv390x.trace", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeys, "kv390x.keys", QtInfoMsg)
