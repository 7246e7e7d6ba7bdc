#include "printers/FileNameTitle.h"

namespace {

// The length of the valid UTF-8 character at the start of text and its code
// point; a length of 0 when the bytes there are no valid character (stray or
// missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
std::size_t utf8Character(std::string_view text, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    if ((lead & 0xe0) == 0xc0)
        length = 2;
    else if ((lead & 0xf0) == 0xe0)
        length = 3;
    else if ((lead & 0xf8) == 0xf0)
        length = 4;
    else
        return 0;
    if (text.size() < length) return 0;
    codePoint = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length: shorter forms are overlong
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    return codePoint < smallest[length] || codePoint > 0x10ffff || surrogate ? 0 : length;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

}  // namespace

std::string fileNameTitle(std::string_view title, std::size_t maxBytes) {
    std::string safe;
    while (!title.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8Character(title, codePoint);
        const bool replace = length == 0 || codePoint == U'/' || isControl(codePoint);
        const std::size_t taken = length == 0 ? 1 : length;
        const std::size_t added = replace ? 1 : taken;
        if (safe.size() + added > maxBytes) break;
        safe += replace ? std::string_view("_") : title.substr(0, taken);
        title.remove_prefix(taken);
    }
    return safe.empty() ? std::string("Untitled") : safe;
}
