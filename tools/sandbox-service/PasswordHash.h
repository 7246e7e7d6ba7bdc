#pragma once

#include <string>

// Account passwords are kept only as salted PBKDF2-SHA256 hashes, so the
// sandbox's database never holds a password in clear.

// A new salted hash of the password, as text for the database.
std::string hashPassword(const std::string& password);

// True when the password is the one the stored hash was made from.
bool passwordMatches(const std::string& storedHash, const std::string& password);
