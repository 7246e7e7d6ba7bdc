#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// An open file descriptor that is closed (ending any lease or lock taken on
// it) when it goes out of scope. -1 stands for none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    operator int() const { return fd; }

private:
    int fd;
};

}  // namespace platform
