#pragma once

#include <optional>
#include <string>
#include <vector>

// An account the sandbox is started with.
struct SandboxAccount {
    std::string name;
    std::string password;
    double fund = 0;  // euro cents
};

// The accounts of a file given with --accounts-file, so that no password
// shows on the command line: one account per line, NAME:PASSWORD:BALANCE in
// UTF-8. The name ends at the first colon, the balance (euro cents) starts
// after the last one; empty lines are skipped, a line end CR LF is taken as
// LF. Nothing, and the reason in error, when the file cannot be read or a
// line has another form (the reason names the line's number, never its text).
std::optional<std::vector<SandboxAccount>> readAccountsFile(const std::string& path, std::string& error);
