#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs work(part) for every part from 0 to parts - 1, each on a thread of its
// own and part 0 on the calling thread, and returns when all have ended.
void runPartsOnThreads(size_t parts, const std::function<void(size_t part)>& work);

}  // namespace platform
