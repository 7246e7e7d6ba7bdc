#pragma once

#include <string>
#include <string_view>

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// True when two hexadecimal digests name the same value, whatever their letter case.
bool sameDigest(std::string_view a, std::string_view b);
