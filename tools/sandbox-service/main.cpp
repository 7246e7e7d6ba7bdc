// velmora-sandbox: the letter-mail service's test double on loopback.
// Prints the port, the CA certificate to trust, the backend address and the
// control token, then serves until SIGINT or SIGTERM.

#include "AccountsFile.h"
#include "ControlRequests.h"
#include "DataFolder.h"
#include "SandboxOptions.h"
#include "SandboxServer.h"
#include "SandboxStore.h"
#include "ServiceClock.h"
#include "TlsIdentity.h"
#include "UpdateSigningKey.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

// Exit codes: 2 for bad options or an unreadable accounts file, 1 when preparing or running the
// server fails, 0 after a key export or a normal stop.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<SandboxOptions> options =
        parseSandboxOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "velmora-sandbox: %s\n%s", error.c_str(), sandboxUsage);
        return 2;
    }
    std::vector<SandboxAccount> accounts;
    if (!options->accountsFile.empty()) {
        const std::optional<std::vector<SandboxAccount>> read = readAccountsFile(options->accountsFile, error);
        if (!read) {
            std::fprintf(stderr, "velmora-sandbox: %s\n", error.c_str());
            return 2;
        }
        accounts = *read;
    }

    // Every thread started from here on leaves the two signals to the waiter below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A thread inherits the signal mask of the one that starts it, so this must come before any
    // thread is started. sigwait also needs the signals blocked, or their default action would end
    // the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        std::filesystem::path dataPath = std::filesystem::absolute(options->dataFolder).lexically_normal();
        // "/srv/box/" has an empty file name, and its parent path is "/srv/box"; without this the
        // paths built below would hold a double slash.
        if (!dataPath.has_filename()) dataPath = dataPath.parent_path();  // a trailing separator
        const std::string data = dataPath;
        prepareDataFolder(data);
        const UpdateSigningKey updateKey(data + "/update-signing");
        // The key pair has been loaded or made by now, so an export works on a fresh data folder
        // too. It ends before the database is opened or a port is bound.
        if (!options->updateKeyExport.empty()) {
            std::filesystem::copy_file(updateKey.publicKeyPath(), options->updateKeyExport,
                                       std::filesystem::copy_options::overwrite_existing);
            return 0;
        }
        SandboxStore store(data + "/sandbox.db");
        for (const SandboxAccount& account : accounts) store.putAccount(account.name, account.password, account.fund);
        const TlsIdentity tls(data + "/tls");
        ServiceClock clock;
        const std::string controlToken = newControlToken();
        SandboxServer server(data, controlToken, store, clock, tls, updateKey);

        const int port = server.bind(options->port);
        // This return comes before the waiter thread exists; leaving the block with an unjoined
        // thread would terminate the program.
        if (port < 0) {
            std::fprintf(stderr, "velmora-sandbox: cannot listen on 127.0.0.1 port %d\n", options->port);
            return 1;
        }
        std::printf(
            "port: %d\nca-certificate: %s\nupdate-public-key: %s\n"
            "backend: https://127.0.0.1:%d/client-software/backend\ndatabase: %s/sandbox.db\n"
            "control-token: %s\nready\n",
            port, tls.caCertificatePath().c_str(), updateKey.publicKeyPath().c_str(), port, data.c_str(),
            controlToken.c_str());
        // Output to a pipe is buffered in full, so without the flush a program waiting for "ready"
        // would wait while the server already runs.
        std::fflush(stdout);

        std::thread signalWaiter([&] {
            int signal = 0;
            sigwait(&signals, &signal);
            server.stop();
        });
        // Blocks until the server ends. After a signal the waiter has called stop(); when run()
        // fails by itself no signal has come, and the join below would wait forever without the
        // one sent here.
        const bool ran = server.run();
        if (!ran)
            pthread_kill(signalWaiter.native_handle(), SIGTERM);  // wakes the waiter, which has nothing left to stop
        // The waiter uses signals and server by reference, so it must end before they are
        // destroyed.
        signalWaiter.join();
        return ran ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velmora-sandbox: %s\n", failure.what());
        return 1;
    }
}
