#include "platform/os/Clock.h"

#include <atomic>

#include "platform/os/Thread.h"
#include "platform/os/Time.h"

namespace nOs {

namespace {

class SystemClock final : public Clock {
public:
    s64 counter() override { return performanceCounter(); }
    s64 frequency() override { return performanceFrequency(); }
    void sleepMs(u32 milliseconds) override { sleep(milliseconds); }
};

std::atomic<Clock*> gInstalledClock{nullptr};

}  // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

Clock& currentClock() {
    Clock* installed = gInstalledClock.load();
    return installed != nullptr ? *installed : systemClock();
}

void setCurrentClock(Clock* clock) { gInstalledClock.store(clock); }

}  // namespace nOs
