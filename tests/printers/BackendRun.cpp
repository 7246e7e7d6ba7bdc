/*
 * Runs one program to its end and hands back its exit code and error output. The argument and
 * environment lists only point into byte arrays, which must live until the spawn; afterwards the
 * parent drains the error pipe and then collects the child.
 */
#include "BackendRun.h"

#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

BackendRun runBackend(const QString& program, const QByteArray& deviceUri, const QList<QByteArray>& args,
                      const QString& input) {
    BackendRun result;
    const QByteArray programPath = QFile::encodeName(program);
    const QByteArray inputPath = QFile::encodeName(input);
    std::vector<char*> argv{const_cast<char*>(deviceUri.constData())};  // argv[0] is the URI for backends
    for (const QByteArray& arg : args) argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    const QByteArray uriVariable = "DEVICE_URI=" + deviceUri;
    // Placed before the inherited entries, so a lookup from the front meets this value first.
    std::vector<char*> envp{const_cast<char*>(uriVariable.constData())};
    for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
    envp.push_back(nullptr);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.constData(), O_RDONLY, 0);
    // The copy at descriptor 2 survives the exec, while O_CLOEXEC closes the original pipe ends in
    // the child.
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, programPath.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errorPipe[1]);
    char buffer[4096];
    // Reading comes before waitpid(): a child blocked on a full pipe would never exit. End of file
    // arrives only because the parent closed its own write end.
    for (ssize_t got; spawned == 0 && (got = ::read(errorPipe[0], buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, got);
    ::close(errorPipe[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}
