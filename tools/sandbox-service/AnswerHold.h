#pragma once

#include <condition_variable>
#include <mutex>

// Holds the service's answers back: the seconds set by the control request
// /sandbox/hold delay every later answer of the service, so that a client can
// be seen waiting for a service that has stalled; the delay fault waits here
// too. Every wait ends early once the server stops. Safe from any thread.
class AnswerHold {
public:
    // The seconds later answers wait; 0 ends the hold.
    void set(int seconds);
    // Waits the seconds set (none unless a hold is set), or until release().
    void wait();
    // Waits these seconds, or until release().
    void waitFor(int seconds);
    // Ends every wait, now and later: the server stops.
    void release();

private:
    std::mutex mutex;
    std::condition_variable released;
    int heldSeconds = 0;
    bool stopping = false;
};
