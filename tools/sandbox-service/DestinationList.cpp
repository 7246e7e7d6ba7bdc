/*
 * Keeps the country list as a file and reads it afresh for each call, with nothing but the path
 * held in memory.
 */
#include "DestinationList.h"

#include "Digests.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Names as they can stand in the last line of an address abroad.
constexpr const char* defaultList =
    "Belgien\nBelgium\nDänemark\nDenmark\nFrankreich\nFrance\nItalien\nItaly\nLuxemburg\nLuxembourg\n"
    "Niederlande\nNetherlands\nÖsterreich\nAustria\nPolen\nPoland\nSchweiz\nSwitzerland\nSpanien\nSpain\n"
    "Vereinigtes Königreich\nUnited Kingdom\n";

}  // namespace

void DestinationList::createWhenMissing() const {
    if (std::filesystem::exists(path)) return;
    // Binary mode keeps the bare "\n" line ends, so the digest does not depend on the platform.
    std::ofstream(path, std::ios::binary) << defaultList;
}

std::optional<std::string> DestinationList::bytes() const {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string DestinationList::md5() const {
    const std::optional<std::string> content = bytes();
    // An empty file still gives a digest of 32 digits, so only an unreadable one gives empty text.
    return content ? md5Hex(*content) : std::string();
}
