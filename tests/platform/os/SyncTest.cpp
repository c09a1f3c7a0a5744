#include "platform/os/Sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/os/LastError.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"

namespace {

using nOs::WaitResult;

constexpr u32 kLong = 10000;  // a wait that only a fault lets run out

// Polls until `done` holds, for at most `timeoutMs`.
template <class Done>
bool eventually(Done done, u32 timeoutMs = kLong) {
    const u32 start = nOs::millisecondClock();
    while (!done()) {
        if (nOs::millisecondClock() - start > timeoutMs) {
            return false;
        }
        nOs::sleep(1);
    }
    return true;
}

TEST(Event, InitialStateAndResetKind) {
    struct Case {
        bool manualReset, initialState;
        WaitResult first, second;
    };
    const Case cases[] = {
        {true, true, WaitResult::signalled, WaitResult::signalled},
        {false, true, WaitResult::signalled, WaitResult::timeout},
        {true, false, WaitResult::timeout, WaitResult::timeout},
        {false, false, WaitResult::timeout, WaitResult::timeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        nOs::Event* event = nOs::Event::create(c.manualReset, c.initialState);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->wait(0), c.first);
        EXPECT_EQ(event->wait(0), c.second);
        event->set();
        event->reset();
        EXPECT_EQ(event->wait(0), WaitResult::timeout);
        event->close();
    }
}

TEST(Event, TimedWaitRunsOutWithoutASignal) {
    nOs::Event* event = nOs::Event::create(false, false);
    const u32 start = nOs::millisecondClock();
    EXPECT_EQ(event->wait(50), WaitResult::timeout);
    EXPECT_GE(nOs::millisecondClock() - start, 49u);
    event->close();
}

// Threads that wait on one object until told how many got through.
class Waiters {
public:
    Waiters(nOs::Waitable* object, int count) {
        for (int i = 0; i < count; ++i) {
            mThreads.emplace_back([this, object] {
                ++mWaiting;
                if (object->wait(kLong) == WaitResult::signalled) {
                    ++mThrough;
                }
            });
        }
        eventually([this] { return mWaiting == static_cast<int>(mThreads.size()); });
        nOs::sleep(20);  // let them reach the wait itself
    }
    ~Waiters() {
        for (std::thread& thread : mThreads) {
            thread.join();
        }
    }
    int through() const { return mThrough; }

private:
    std::vector<std::thread> mThreads;
    std::atomic<int> mWaiting{0};
    std::atomic<int> mThrough{0};
};

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    nOs::Event* event = nOs::Event::create(false, false);
    {
        Waiters waiters(event, 2);
        event->set();
        ASSERT_TRUE(eventually([&] { return waiters.through() == 1; }));
        nOs::sleep(50);
        EXPECT_EQ(waiters.through(), 1);
        EXPECT_EQ(event->wait(0), WaitResult::timeout);  // the signal was used up
        event->set();
        EXPECT_TRUE(eventually([&] { return waiters.through() == 2; }));
    }
    event->close();
}

TEST(Event, ManualResetReleasesEveryWaiter) {
    nOs::Event* event = nOs::Event::create(true, false);
    {
        Waiters waiters(event, 3);
        event->set();
        EXPECT_TRUE(eventually([&] { return waiters.through() == 3; }));
    }
    EXPECT_EQ(event->wait(0), WaitResult::signalled);
    event->close();
}

TEST(Semaphore, RefusesInvalidCounts) {
    struct Case {
        s32 initial, maximum;
    };
    for (const Case c : {Case{0, 0}, Case{-1, 4}, Case{5, 4}, Case{0, -3}}) {
        SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
        EXPECT_EQ(nOs::Semaphore::create(c.initial, c.maximum), nullptr);
        EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidParameter);
    }
}

TEST(Semaphore, CountsWaitsAndRefusesReleaseAboveTheMaximum) {
    nOs::Semaphore* semaphore = nOs::Semaphore::create(2, 4);
    ASSERT_NE(semaphore, nullptr);
    s32 previous = -1;
    EXPECT_FALSE(semaphore->release(3, &previous));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorTooManyPosts);
    EXPECT_EQ(previous, -1);
    EXPECT_FALSE(semaphore->release(0));
    EXPECT_TRUE(semaphore->release(2, &previous));
    EXPECT_EQ(previous, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(semaphore->wait(0), WaitResult::signalled) << i;
    }
    EXPECT_EQ(semaphore->wait(0), WaitResult::timeout);
    EXPECT_TRUE(semaphore->release(4, &previous));
    EXPECT_EQ(previous, 0);
    semaphore->close();
}

TEST(Semaphore, ReleaseWakesAsManyWaitersAsItAdds) {
    nOs::Semaphore* semaphore = nOs::Semaphore::create(0, 4096);
    {
        Waiters waiters(semaphore, 3);
        EXPECT_TRUE(semaphore->release(2));
        ASSERT_TRUE(eventually([&] { return waiters.through() == 2; }));
        nOs::sleep(50);
        EXPECT_EQ(waiters.through(), 2);
        EXPECT_TRUE(semaphore->release(1));
    }
    semaphore->close();
}

// Whether another thread could take the mutex at once (it gives it back).
bool takenByOtherThread(nOs::Mutex* mutex) {
    bool taken = false;
    std::thread other([&] {
        taken = mutex->wait(0) == WaitResult::signalled;
        if (taken) {
            mutex->release();
        }
    });
    other.join();
    return taken;
}

TEST(Mutex, InitialOwnerHoldsItRecursivelyUntilTheLastRelease) {
    nOs::Mutex* mutex = nOs::Mutex::create(true);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(mutex->wait(0), WaitResult::signalled);  // the owner takes it again
    EXPECT_FALSE(takenByOtherThread(mutex));
    EXPECT_TRUE(mutex->release());
    EXPECT_FALSE(takenByOtherThread(mutex));
    EXPECT_TRUE(mutex->release());
    EXPECT_TRUE(takenByOtherThread(mutex));
    EXPECT_FALSE(mutex->release());
    EXPECT_EQ(nOs::lastError(), nOs::kErrorNotOwner);
    mutex->close();
}

TEST(Mutex, OnlyTheOwnerMayRelease) {
    nOs::Mutex* mutex = nOs::Mutex::create(false);
    ASSERT_EQ(mutex->wait(0), WaitResult::signalled);
    bool releasedByOther = true;
    std::thread other([&] { releasedByOther = mutex->release(); });
    other.join();
    EXPECT_FALSE(releasedByOther);
    EXPECT_TRUE(mutex->release());
    mutex->close();
}

TEST(WaitAny, TakesOnlyTheFirstSignalledObject) {
    nOs::Event* first = nOs::Event::create(false, false);
    nOs::Event* second = nOs::Event::create(false, true);
    nOs::Semaphore* third = nOs::Semaphore::create(1, 1);
    nOs::Waitable* objects[] = {first, second, third};

    nOs::WaitAnyResult result = nOs::waitAny(objects, 3, 0);
    EXPECT_EQ(result.result, WaitResult::signalled);
    EXPECT_EQ(result.index, 1u);
    result = nOs::waitAny(objects, 3, 0);
    EXPECT_EQ(result.result, WaitResult::signalled);
    EXPECT_EQ(result.index, 2u);
    EXPECT_EQ(nOs::waitAny(objects, 3, 20).result, WaitResult::timeout);

    first->close();
    second->close();
    third->close();
}

TEST(WaitAny, WakesForAnObjectSignalledLater) {
    nOs::Event* never = nOs::Event::create(true, false);
    nOs::Semaphore* later = nOs::Semaphore::create(0, 1);
    nOs::Waitable* objects[] = {never, later};
    std::thread releaser([&] {
        nOs::sleep(30);
        later->release(1);
    });
    const nOs::WaitAnyResult result = nOs::waitAny(objects, 2, kLong);
    releaser.join();
    EXPECT_EQ(result.result, WaitResult::signalled);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(later->wait(0), WaitResult::timeout);
    never->close();
    later->close();
}

TEST(WaitAny, FailsOnInvalidLists) {
    nOs::Event* event = nOs::Event::create(true, true);
    nOs::Waitable* tooMany[nOs::kMaximumWaitObjects + 1];
    for (nOs::Waitable*& object : tooMany) {
        object = event;
    }
    nOs::Waitable* withNull[] = {event, nullptr};
    EXPECT_EQ(nOs::waitAny(tooMany, 0, 0).result, WaitResult::failed);
    EXPECT_EQ(nOs::waitAny(tooMany, nOs::kMaximumWaitObjects + 1, 0).result, WaitResult::failed);
    EXPECT_EQ(nOs::waitAny(nullptr, 1, 0).result, WaitResult::failed);
    EXPECT_EQ(nOs::waitAny(withNull, 2, 0).result, WaitResult::failed);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidParameter);
    EXPECT_EQ(nOs::waitAny(tooMany, nOs::kMaximumWaitObjects, 0).result, WaitResult::signalled);
    event->close();
}

// A name in the engine's style: the object's purpose and this process's id.
std::string processName(const char* purpose) {
    char name[96];
    std::snprintf(name, sizeof(name), "%s 0X%08lx", purpose, static_cast<unsigned long>(getpid()));
    return name;
}

TEST(NamedObjects, SameNameGivesTheSameObjectAndSaysSo) {
    const std::string name = processName("NamedObjects::event");
    bool existed = true;
    nOs::Event* first = nOs::Event::create(false, false, name.c_str(), &existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorSuccess);

    nOs::Event* second = nOs::Event::create(true, true, name.c_str(), &existed);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(existed);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAlreadyExists);
    EXPECT_EQ(first->wait(0), WaitResult::timeout);  // the second create's arguments were ignored

    second->close();
    first->set();  // still alive through the first handle
    EXPECT_EQ(first->wait(0), WaitResult::signalled);
    first->close();

    nOs::Event* again = nOs::Event::create(false, false, name.c_str(), &existed);
    EXPECT_FALSE(existed);
    again->close();
}

TEST(NamedObjects, ANameTakenByAnotherKindIsRefused) {
    const std::string name = processName("NamedObjects::semaphore");
    nOs::Semaphore* semaphore = nOs::Semaphore::create(0, 1024, name.c_str());
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(nOs::Event::create(false, false, name.c_str()), nullptr);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidHandle);
    EXPECT_EQ(nOs::Mutex::create(false, name.c_str()), nullptr);

    nOs::Semaphore* same = nOs::Semaphore::create(1, 1, name.c_str());
    EXPECT_EQ(same, semaphore);
    EXPECT_TRUE(same->release(1000));  // the maximum is the first create's
    same->close();
    semaphore->close();
}

TEST(NamedObjects, AnExistingMutexIsNotTakenByItsNewInitialOwner) {
    const char* name = "sSavedata::cStorageThread::mMutex";
    nOs::Mutex* mine = nOs::Mutex::create(true, name);
    nOs::Mutex* theirs = nullptr;
    bool existed = false;
    bool theyOwnIt = true;
    std::thread other([&] {
        theirs = nOs::Mutex::create(true, name, &existed);
        theyOwnIt = theirs->release();
    });
    other.join();
    EXPECT_EQ(theirs, mine);
    EXPECT_TRUE(existed);
    EXPECT_FALSE(theyOwnIt);
    EXPECT_TRUE(mine->release());
    theirs->close();
    mine->close();
}

TEST(NamedObjects, UnnamedAndEmptyNamesAreNeverShared) {
    nOs::Event* a = nOs::Event::create(false, false, "");
    nOs::Event* b = nOs::Event::create(false, false, "");
    nOs::Event* c = nOs::Event::create(false, false);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    a->close();
    b->close();
    c->close();
}

}  // namespace
