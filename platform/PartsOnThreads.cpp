#include "platform/PartsOnThreads.h"

#include <thread>
#include <vector>

namespace platform {

void runPartsOnThreads(size_t parts, const std::function<void(size_t part)>& work) {
    std::vector<std::thread> threads;
    for (size_t part = 1; part < parts; ++part) threads.emplace_back(work, part);
    if (parts > 0) work(0);
    for (std::thread& thread : threads) thread.join();
}

}  // namespace platform
