#pragma once
// A recursive lock: its holder may enter it again, and leaves it as often as it entered.
#include <pthread.h>

namespace nOs {

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter();
    // Enters when no other thread holds the lock; never waits.
    bool tryEnter();
    void leave();

private:
    pthread_mutex_t mMutex;
};

}  // namespace nOs
