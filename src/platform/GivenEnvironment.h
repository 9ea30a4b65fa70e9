#pragma once

// The environment the program was given, kept apart from what its own start sets in it for
// itself (display settings, the device library's folder, Qt's runtime folder): programs it
// starts get the former.

#include <QByteArray>
#include <QProcessEnvironment>

namespace platform {

// Sets `name` to `value` in the program's own environment, for the program itself and the
// libraries it loads; programs it starts get `name` as the program was given it.
void SetOwnVariable(const char* name, const QByteArray& value);

// The value of `name` as the program was given it, by its bytes: its value now, or the one it
// had before SetOwnVariable() changed it ("" where it was unset).
QByteArray GivenVariable(const char* name);

// The environment as the program was given it: its own environment now, with each variable
// that SetOwnVariable() changed as it was before, by the bytes it held (or absent where it was
// unset then).
QProcessEnvironment GivenEnvironment();

// While it lives, the program's own environment is the one it was given (GivenEnvironment()),
// for a program started by a means that takes no environment of its own (the desktop's link
// opener); the variables the program set for itself are back when it ends. On the GUI thread,
// which alone reads those variables once the start is done.
class GivenEnvironmentScope {
public:
    GivenEnvironmentScope();
    ~GivenEnvironmentScope();
    GivenEnvironmentScope(const GivenEnvironmentScope&) = delete;
    GivenEnvironmentScope& operator=(const GivenEnvironmentScope&) = delete;
};

} // namespace platform
