#include "SandboxOptions.h"

#include <charconv>

const char* const sandboxUsage =
    "usage: velmora-sandbox --data DIR [--port N] [--account NAME:PASSWORD:BALANCE]...\n"
    "       velmora-sandbox --data DIR --export-update-key FILE\n";

namespace {

template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<AccountOption> accountOf(const std::string& text) {
    const size_t first = text.find(':');
    const size_t last = text.rfind(':');
    if (first == std::string::npos || first == last || first == 0) return std::nullopt;
    const std::optional<double> fund = numberOf<double>(text.substr(last + 1));
    if (!fund) return std::nullopt;
    return AccountOption{text.substr(0, first), text.substr(first + 1, last - first - 1), *fund};
}

}  // namespace

std::optional<SandboxOptions> parseSandboxOptions(const std::vector<std::string>& arguments, std::string& error) {
    SandboxOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (i + 1 == arguments.size()) {
            error = "missing value or unknown option: " + name;
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--port") {
            const std::optional<int> port = numberOf<int>(value);
            if (!port || *port < 0 || *port > 65535) {
                error = "not a port: " + value;
                return std::nullopt;
            }
            options.port = *port;
        } else if (name == "--account") {
            const std::optional<AccountOption> account = accountOf(value);
            if (!account) {
                error = "not NAME:PASSWORD:BALANCE: " + value;
                return std::nullopt;
            }
            options.accounts.push_back(*account);
        } else if (name == "--export-update-key") {
            options.updateKeyExport = value;
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
    }
    if (options.dataFolder.empty()) {
        error = "--data is required";
        return std::nullopt;
    }
    return options;
}
