#pragma once

namespace platform {

// The processor cores this process may run on: those of its CPU affinity
// (a container or `taskset` may grant fewer than the machine has); at least 1.
int usableCores();

}  // namespace platform
