/*
 * Passes a descriptor on by leaving -1 in the source, which the destructor then skips.
 */
#include "printers/UniqueFd.h"

#include <unistd.h>

#include <utility>

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // A self-move would otherwise close the descriptor and keep its number.
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

int UniqueFd::release() { return std::exchange(fd, -1); }

UniqueFd::~UniqueFd() {
    if (fd >= 0) ::close(fd);
}
