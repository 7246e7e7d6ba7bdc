#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of velmora-sandbox:
//   --data DIR                       the data folder (state, TLS identity, update signing key, country
//                                    list, updates); required
//   --port N                         the loopback port; 0 (the default) picks a free one
//   --accounts-file FILE             creates or replaces the accounts of the file (AccountsFile.h)
//   --export-update-key FILE         copies the public key of the update signatures to FILE and ends
//                                    without serving (the key is made first when the data folder has none)
struct SandboxOptions {
    std::string dataFolder;
    int port = 0;
    std::string accountsFile;
    std::string updateKeyExport;
};

// The options of the arguments (without the program name); the reason in
// error and nothing when they are not valid.
std::optional<SandboxOptions> parseSandboxOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const sandboxUsage;
