#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A job title made safe as part of a file name: valid UTF-8 without "/" or
// control characters, at most maxBytes long (cut between characters). Each
// byte that is not part of a valid UTF-8 character, each "/" and each control
// character becomes "_". An empty title becomes "Untitled", as CUPS names
// jobs without a title. So a title can neither reach another folder nor make
// the name too long for the file system.
std::string fileNameTitle(std::string_view title, std::size_t maxBytes);
