/*
 * Keeps waiting answers on one condition variable, which release() wakes for good.
 */
#include "AnswerHold.h"

#include <chrono>

void AnswerHold::set(int seconds) {
    const std::lock_guard lock(mutex);
    heldSeconds = seconds;
}

void AnswerHold::wait() {
    int seconds = 0;
    {
        const std::lock_guard lock(mutex);
        seconds = heldSeconds;
    }
    // Called after the lock is given up, since waitFor locks the same mutex.
    waitFor(seconds);
}

void AnswerHold::waitFor(int seconds) {
    std::unique_lock lock(mutex);
    // The predicate also covers a release() that came before the wait.
    released.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping; });
}

void AnswerHold::release() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    released.notify_all();
}
