#include "platform/MemoryTuning.h"

#include <malloc.h>

namespace platform {

void tuneMemoryAllocator() {
    // Buffers below 32 MB come from the heap rather than from their own
    // mapping, and the heap is trimmed only when 128 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

void returnFreedMemory() { malloc_trim(0); }

}  // namespace platform
