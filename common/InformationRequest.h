#pragma once

#include <optional>

namespace program {

// `--help` or `--version` as a program's only argument, answered before the
// program creates its application object: the answer needs no display, no
// running instance and no files, and it never reaches a forwarding to a
// running client or an import. Prints `usage` for --help, "<program>
// <version>" for --version, on standard output, and returns the exit code 0;
// for anything else it prints nothing and returns nothing. A null `usage`
// leaves --help to the program's own parser.
std::optional<int> answerInformationRequest(int argc, char* argv[], const char* program, const char* usage);

}  // namespace program
