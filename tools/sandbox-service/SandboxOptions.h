#pragma once

#include <optional>
#include <string>
#include <vector>

// An account given on the command line.
struct AccountOption {
    std::string name;
    std::string password;
    double fund = 0;  // euro cents
};

// The command line of velmora-sandbox:
//   --data DIR                       the data folder (state, TLS identity, update signing key, country
//                                    list, updates); required
//   --port N                         the loopback port; 0 (the default) picks a free one
//   --account NAME:PASSWORD:BALANCE  creates or replaces an account; repeatable. The name ends at the
//                                    first colon, the balance (euro cents) starts after the last one.
//   --export-update-key FILE         copies the public key of the update signatures to FILE and ends
//                                    without serving (the key is made first when the data folder has none)
struct SandboxOptions {
    std::string dataFolder;
    int port = 0;
    std::vector<AccountOption> accounts;
    std::string updateKeyExport;
};

// The options of the arguments (without the program name); the reason in
// error and nothing when they are not valid.
std::optional<SandboxOptions> parseSandboxOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const sandboxUsage;
