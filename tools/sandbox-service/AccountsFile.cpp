/*
 * Reads the accounts line by line into memory; the first line that cannot be split gives up the
 * whole file, so a caller gets either the full list or none.
 */
#include "AccountsFile.h"

#include <charconv>
#include <fstream>

namespace {

std::optional<SandboxAccount> accountOf(const std::string& line) {
    const size_t first = line.find(':');
    const size_t last = line.rfind(':');
    // Two different colons are needed and the name may not be empty. The password may hold colons:
    // "a:b:c:5" gives a, "b:c" and 5.
    if (first == std::string::npos || first == last || first == 0) return std::nullopt;
    const std::string balance = line.substr(last + 1);
    double fund = 0;
    const auto [end, failure] = std::from_chars(balance.data(), balance.data() + balance.size(), fund);
    // from_chars stops at the first character it cannot use, so the end is compared too; "12x"
    // would otherwise pass as 12.
    if (balance.empty() || failure != std::errc() || end != balance.data() + balance.size()) return std::nullopt;
    return SandboxAccount{line.substr(0, first), line.substr(first + 1, last - first - 1), fund};
}

}  // namespace

std::optional<std::vector<SandboxAccount>> readAccountsFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the accounts file " + path;
        return std::nullopt;
    }
    std::vector<SandboxAccount> accounts;
    std::string line;
    // Skipped empty lines are counted too, so the number matches an editor's.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.ends_with('\r')) line.pop_back();
        if (line.empty()) continue;
        const std::optional<SandboxAccount> account = accountOf(line);
        if (!account) {
            error = path + " line " + std::to_string(number) + ": not NAME:PASSWORD:BALANCE";
            return std::nullopt;
        }
        accounts.push_back(*account);
    }
    return accounts;
}
