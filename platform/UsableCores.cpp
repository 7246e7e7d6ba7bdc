/*
 * Counts the cores in the affinity mask, else asks the standard library.
 */
#include "platform/UsableCores.h"

#include <sched.h>

#include <thread>

namespace platform {

int usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1;
    // Reached, for example, when the kernel's mask outgrows cpu_set_t; 0 means unknown.
    const unsigned known = std::thread::hardware_concurrency();
    return known > 0 ? int(known) : 1;
}

}  // namespace platform
