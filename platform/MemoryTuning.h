#pragma once

namespace platform {

// Keeps freed memory in the process instead of handing it back to the system
// at once. Splitting a job allocates and frees many page and letter buffers of
// a few hundred kilobytes; giving each back and faulting it in again cost more
// time than the work itself. Call once at the start of a program.
void tuneMemoryAllocator();

// Hands the memory that a large piece of work has freed back to the system,
// which the tuning above would otherwise keep in the process for good.
void returnFreedMemory();

}  // namespace platform
