#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxDefaultAllocator.h"

// Watches the locks as the exit actions delete them. Every lock of the
// program ends in pthread_mutex_destroy, so this program's own definition
// sees each one before passing it on to the C library.
namespace {

constexpr int kRegistryLockFirst = 3;
constexpr int kRegistryLockKept = 4;

std::atomic<bool> gWatching{false};
std::atomic<bool> gAllocatorLockGone{false};

bool insideDefaultAllocator(const void* address) {
    const char* begin = reinterpret_cast<const char*>(&kxStaticDefaultAllocator);
    const char* at = static_cast<const char*>(address);
    return at >= begin && at < begin + sizeof(kxStaticDefaultAllocator);
}

// When the registry lock goes, the default allocator's own lock (deleted as
// the last part of the allocator's destruction) must be gone already.
void observeDestroy(const pthread_mutex_t* mutex) {
    if (insideDefaultAllocator(mutex)) {
        gAllocatorLockGone = true;
    } else if (static_cast<const void*>(mutex) == static_cast<const void*>(&kxAllocatorRegistryLock)) {
        std::_Exit(gAllocatorLockGone ? 0 : kRegistryLockFirst);
    }
}

}  // namespace

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) noexcept {
    using Destroy = int (*)(pthread_mutex_t*);
    static const Destroy next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    if (gWatching) {
        observeDestroy(mutex);
    }
    return next(mutex);
}

namespace {

TEST(KxStartupExitOrder, DefaultAllocatorGoesWhileTheRegistryLockExists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gWatching = true;
            std::exit(kRegistryLockKept);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
