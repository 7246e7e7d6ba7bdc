/*
 * Compares a lone argument with two fixed options and prints the answer through C standard output.
 */
#include "common/InformationRequest.h"

#include "common/ProgramVersion.h"

#include <cstdio>
#include <cstring>

namespace program {

std::optional<int> answerInformationRequest(int argc, char* argv[], const char* program, const char* usage) {
    // argc counts the program name too, so 2 means exactly one argument.
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, versionText);
        return 0;
    }
    if (usage && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    return std::nullopt;
}

}  // namespace program
