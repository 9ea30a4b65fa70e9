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
    if (!own.given.contains(name))
        own.given.insert(name,
                         qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    own.own.insert(name, value);
    qputenv(name, value);
}

QProcessEnvironment GivenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    OwnVariables& own = Own();
    const QMutexLocker lock(&own.mutex);
    for (auto it = own.given.cbegin(); it != own.given.cend(); ++it) {
        const QString name = QString::fromLatin1(it.key());
        if (it.value())
            environment.insert(name, QString::fromLocal8Bit(*it.value()));
        else
            environment.remove(name);
    }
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
