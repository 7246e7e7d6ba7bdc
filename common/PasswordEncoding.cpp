/*
 * Converts text to and from six-bit characters through a small bit buffer: v holds the pending
 * bits and n their number. Both directions append bits on the right, take finished groups from the
 * left and mask off what was taken.
 */
#include "common/PasswordEncoding.h"

#include <QtGlobal>

namespace password {
namespace {

// 64 distinct printable ASCII characters; the order is the programs' own and
// must never change, or stored passwords can no longer be read.
constexpr char alphabet[] = "Qm7Xk2Rb9TfLw4Hc-Zp8Ny1Ds6Jv3Gq5Ex0Ut_MhPaWjCrKoBiVgSzAnYuFeIdOl";
// The 65th byte is the terminating null.
static_assert(sizeof(alphabet) == 65, "the alphabet has 64 characters");

int alphabetIndex(QChar c) {
    for (int i = 0; i < 64; ++i)
        if (c == QLatin1Char(alphabet[i])) return i;
    return -1;
}

}  // namespace

bool isEncodable(const QString& plain) {
    for (QChar c : plain)
        if (c.unicode() > 0xFF) return false;
    return true;
}

QString encode(const QString& plain) {
    QString result;
    quint32 v = 0;
    int n = 0;
    for (QChar c : plain) {
        n += 8;
        v = (v << 8) | (c.unicode() & 0xFF);
        // The byte 0x41 gives index 16 and leaves two bits, 01; the last step pads them to 010000,
        // index 16 again.
        while (n > 5) {
            n -= 6;
            result += QLatin1Char(alphabet[v >> n]);
            v &= (1u << n) - 1;
        }
    }
    if (n > 0) result += QLatin1Char(alphabet[v << (6 - n)]);
    return result;
}

QString decode(const QString& stored) {
    QString result;
    quint32 v = 0;
    int n = 0;
    for (QChar c : stored) {
        const int i = alphabetIndex(c);
        if (i < 0) break;
        v = (v << 6) | quint32(i);
        n += 6;
        if (n >= 8) {
            n -= 8;
            result += QChar((v >> n) & 0xFF);
            v &= (1u << n) - 1;
        }
    }
    // Fewer than eight bits left over are padding and are dropped.
    return result;
}

}  // namespace password
