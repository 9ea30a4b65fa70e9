#pragma once

// Variables of the environment a test changes, given back as they were (set or unset) when the
// test ends.

#include <QByteArray>
#include <QHash>

#include <optional>

namespace kvtest {

class SavedEnvironment {
public:
    SavedEnvironment() = default;
    ~SavedEnvironment() { Restore(); }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

    // Keeps `variable` as it is now, unless it is kept already.
    void Keep(const char* variable)
    {
        if (!saved_.contains(variable))
            saved_.insert(variable, qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable))
                                                                        : std::nullopt);
    }
    // Gives every variable kept back, and keeps none any more.
    void Restore()
    {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            if (it.value())
                qputenv(it.key(), *it.value());
            else
                qunsetenv(it.key());
        }
        saved_.clear();
    }

private:
    QHash<QByteArray, std::optional<QByteArray>> saved_;
};

} // namespace kvtest
