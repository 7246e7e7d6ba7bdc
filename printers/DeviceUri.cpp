/*
 * Splits a device URI at the first "?" into target and query, decodes the query into a map and
 * checks the values taken from it. Decoding comes before the checks, so an escaped "/" in the
 * provider id is refused like a plain one. A refusal is thrown as the error setupError builds,
 * which carries CUPS_BACKEND_STOP.
 */
#include "printers/DeviceUri.h"

#include "printers/BackendError.h"

#include <cups/backend.h>

#include <algorithm>
#include <map>

namespace {

constexpr std::string_view scheme = "velmora:/";
constexpr std::string_view defaultSpoolRoot = "/var/spool/velmora-spool";

BackendError setupError(std::string_view uri, const std::string& problem) {
    return BackendError(CUPS_BACKEND_STOP, "Device URI \"" + std::string(uri) + "\": " + problem);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; a "%" without two hexadecimal digits stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%2F" gives 2 * 16 + 15 = 47, a "/"; a "%2" at the end of the text has no second digit
        // and is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::map<std::string, std::string> queryValues(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        // Without a further "&" find returns npos, which min turns into the length, so the last
        // pair runs to the end.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Splitting before decoding lets a value contain escaped separators: "a%26b" becomes
        // "a&b". A pair without "=" is dropped, and a repeated key keeps its last value.
        if (equals != std::string_view::npos)
            values[percentDecoded(pair.substr(0, equals))] = percentDecoded(pair.substr(equals + 1));
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return values;
}

bool isSafeFolderName(const std::string& name) {
    const bool hasUnsafeCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 on would be negative and wrongly count as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
    return !name.empty() && name != "." && name != ".." && !hasUnsafeCharacter;
}

}  // namespace

DeviceUri DeviceUri::parse(std::string_view uri) {
    if (!uri.starts_with(scheme)) throw setupError(uri, "not of the form velmora:/client?provider=ID");
    const std::string_view rest = uri.substr(scheme.size());
    const std::size_t question = rest.find('?');
    const std::string_view target = rest.substr(0, question);
    // The test for npos matters: npos + 1 wraps to 0, and the target itself would be read as the
    // query.
    std::map<std::string, std::string> values =
        queryValues(question == std::string_view::npos ? std::string_view() : rest.substr(question + 1));

    DeviceUri result;
    if (target == "client")
        result.targetFolder = "client/ps";
    else if (target == "printsmith")
        result.targetFolder = "printsmith";
    else
        throw setupError(uri, "the target must be \"client\" or \"printsmith\"");

    // A missing provider yields an empty string here, which the next check refuses.
    result.providerId = values["provider"];
    if (!isSafeFolderName(result.providerId)) throw setupError(uri, "no usable provider id");

    // The default stands in only for an absent root; "root=" gives an empty path, which is refused
    // below.
    result.spoolRoot = values.contains("root") ? values["root"] : std::string(defaultSpoolRoot);
    while (result.spoolRoot.size() > 1 && result.spoolRoot.ends_with('/')) result.spoolRoot.pop_back();
    if (!result.spoolRoot.starts_with('/')) throw setupError(uri, "the spool root must be an absolute path");
    return result;
}
