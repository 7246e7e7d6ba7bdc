/*
 * Reads the command line as pairs of option name and value. The first problem ends the parsing
 * with a reason; a repeated option keeps its last value.
 */
#include "SandboxOptions.h"

#include <charconv>

const char* const sandboxUsage =
    "usage: velmora-sandbox --data DIR [--port N] [--accounts-file FILE]\n"
    "       velmora-sandbox --data DIR --export-update-key FILE\n";

namespace {

// The whole text must be the number: "80x", a leading blank, a plus sign or an overflowing value
// gives nothing.
template <typename Number>
std::optional<Number> numberOf(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SandboxOptions> parseSandboxOptions(const std::vector<std::string>& arguments, std::string& error) {
    SandboxOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // A last argument standing alone has no value, whether or not its name is known.
        if (i + 1 == arguments.size()) {
            error = "missing value or unknown option: " + name;
            return std::nullopt;
        }
        // Moves i on to the value, so the loop's own step reaches the next name. The value may
        // itself begin with "--".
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
        } else if (name == "--accounts-file") {
            options.accountsFile = value;
        } else if (name == "--export-update-key") {
            options.updateKeyExport = value;
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
    }
    // An empty value for --data counts as missing too.
    if (options.dataFolder.empty()) {
        error = "--data is required";
        return std::nullopt;
    }
    return options;
}
