#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets or, without a value, removes an environment variable while the object lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : name(name), wasSet(qEnvironmentVariableIsSet(name)), previous(qgetenv(name)) {
        value ? qputenv(name, value) : qunsetenv(name);
    }
    ~ScopedEnvironment() { wasSet ? qputenv(name, previous) : qunsetenv(name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    bool wasSet;
    QByteArray previous;
};

// Loopback transfers must not go to a proxy of the machine running the tests.
struct WithoutProxy {
    ScopedEnvironment http{"http_proxy", nullptr};
    ScopedEnvironment https{"https_proxy", nullptr};
    ScopedEnvironment httpsUpper{"HTTPS_PROXY", nullptr};
    ScopedEnvironment all{"all_proxy", nullptr};
    ScopedEnvironment allUpper{"ALL_PROXY", nullptr};
};
