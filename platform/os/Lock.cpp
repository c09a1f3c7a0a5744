#include "platform/os/Lock.h"

#include <sched.h>

namespace nOs {

namespace {

// About a microsecond of looking: a holder that is running leaves well
// before; one that is not must get a processor first.
constexpr int kSpins = 256;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void Lock::enterContended() {
    for (int look = 0;; ++look) {
        if (!mHeld.load(std::memory_order_relaxed) && !mHeld.exchange(true, std::memory_order_acquire)) {
            return;
        }
        if (look < kSpins) {
            pause();
        } else {
            sched_yield();
        }
    }
}

}  // namespace nOs
