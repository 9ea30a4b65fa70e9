#include "platform/GivenEnvironment.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace platform {
namespace {

using Values = QHash<QByteArray, std::optional<QByteArray>>;

struct OwnVariables {
    QMutex mutex;
    Values given; // each variable the program set, as it was given: nullopt where it was unset
    Values own;   // the value the program set
    // The given values that were set, as the system environment held them: an environment of a
    // process keeps a value by its bytes only where it comes from another such environment (a
    // value handed to it as text is encoded, and bytes that are no text are lost).
    QProcessEnvironment givenBytes;
};

OwnVariables& Own()
{
    static OwnVariables variables;
    return variables;
}

void Put(const QByteArray& name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name.constData(), *value);
    else
        qunsetenv(name.constData());
}

} // namespace

void SetOwnVariable(const char* name, const QByteArray& value)
{
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    if (!own.given.contains(name)) {
        const bool set = qEnvironmentVariableIsSet(name);
        own.given.insert(name, set ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        if (set) {
            QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
            const QString key = QString::fromLatin1(name);
            for (const QString& other : now.keys()) {
                if (other != key)
                    now.remove(other);
            }
            own.givenBytes.insert(now);
        }
    }
    own.own.insert(name, value);
    qputenv(name, value);
}

QByteArray GivenVariable(const char* name)
{
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    const auto given = own.given.constFind(name);
    return given == own.given.cend() ? qgetenv(name) : given.value().value_or(QByteArray());
}

QProcessEnvironment GivenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    for (auto it = own.given.cbegin(); it != own.given.cend(); ++it) {
        if (!it.value())
            environment.remove(QString::fromLatin1(it.key()));
    }
    environment.insert(own.givenBytes);
    return environment;
}

GivenEnvironmentScope::GivenEnvironmentScope()
{
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    for (auto it = own.given.cbegin(); it != own.given.cend(); ++it)
        Put(it.key(), it.value());
}

GivenEnvironmentScope::~GivenEnvironmentScope()
{
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    for (auto it = own.own.cbegin(); it != own.own.cend(); ++it)
        Put(it.key(), it.value());
}

} // namespace platform
