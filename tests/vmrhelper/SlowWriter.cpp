// A printer that renders page by page, started by the tests as another user
// than the helper's: writes argv[1] in argv[2] pieces of argv[3] bytes (piece
// i filled with the letter 'a' + i % 26), pausing argv[4] milliseconds after
// each piece but the last, and keeps the file open all the while. Before it
// closes the file it checks that the file is still where it was created.
// Exit code 0: written and still in place; 3: taken away while being written;
// 1: wrong arguments or a write error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char* argv[]) {
    if (argc != 5) return 1;
    const char* path = argv[1];
    const int pieces = std::atoi(argv[2]);
    const std::size_t bytes = std::size_t(std::atol(argv[3]));
    const std::chrono::milliseconds pause(std::atoi(argv[4]));

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    for (int piece = 0; piece < pieces; ++piece) {
        const std::string content(bytes, char('a' + piece % 26));
        if (::write(fd, content.data(), content.size()) != ssize_t(content.size())) return 1;
        if (piece + 1 < pieces) std::this_thread::sleep_for(pause);
    }
    struct stat written, atPath;
    const bool inPlace = ::fstat(fd, &written) == 0 && ::stat(path, &atPath) == 0 && written.st_dev == atPath.st_dev &&
                         written.st_ino == atPath.st_ino;
    ::close(fd);
    return inPlace ? 0 : 3;
}
