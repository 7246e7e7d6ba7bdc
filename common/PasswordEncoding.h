#pragma once

#include <QString>

// The form in which passwords are kept in Velmora.ini: the bits of the Latin-1
// bytes grouped six at a time, most significant first (as in Base64, without
// padding), written over the programs' own 64-character alphabet.
namespace password {

// Characters above U+00FF cannot be represented; isEncodable tells beforehand.
bool isEncodable(const QString& plain);
QString encode(const QString& plain);

// Decodes up to the first character outside the alphabet.
QString decode(const QString& stored);

}  // namespace password
