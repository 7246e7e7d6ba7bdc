#pragma once

#include <string>
#include <string_view>

// The bytes as lower-case hexadecimal digits, two per byte.
std::string hexOf(std::string_view bytes);

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// True when two hexadecimal digests name the same value, whatever their letter case.
bool sameDigest(std::string_view a, std::string_view b);
