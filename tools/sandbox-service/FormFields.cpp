/*
 * Looks up form parts by name, where the first of several equal names wins, and decodes
 * quoted-printable text.
 */
#include "FormFields.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const std::string& FormFields::value(std::string_view name) const {
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    const FormField* field = find(name);
    return field ? field->value : none;
}

// The pointer leads into the vector, so a later add() may invalidate it.
const FormField* FormFields::find(std::string_view name) const {
    for (const FormField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

std::string decodeQuotedPrintable(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            decoded += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        if (rest.starts_with("\r\n")) {  // soft line break
            i += 2;
        } else if (rest.starts_with("\n")) {
            i += 1;
        } else if (rest.size() >= 2 && hexValue(rest[0]) >= 0 && hexValue(rest[1]) >= 0) {
            // "=C3" becomes 12 * 16 + 3 = 195. The loop's own step passes the "=", so i moves on
            // by the two digits only.
            decoded += char(hexValue(rest[0]) * 16 + hexValue(rest[1]));
            i += 2;
        } else {
            decoded += '=';
        }
    }
    return decoded;
}
