#pragma once
// The network system's achievement object: hands unlock and sync requests to
// the platform's stats and tells its listeners when the platform answered an
// unlock. The platform answers on its callback pass, so listeners run there.
#include <atomic>
#include <mutex>

#include "platform/types.h"

namespace nNetwork::nAchievement {

class Listener {
public:
    virtual ~Listener() = default;
    // The platform answered `request` (Object::REQUEST_UNLOCK): `error` 0 when
    // it stored the achievement.
    virtual void onRequestAnswered(u32 request, u32 error) = 0;
    // Further platform notices; the game acts on none of them.
    virtual void onNotice2(u32, u32) {}
    virtual void onNotice3(u32, u32) {}
    virtual void onNotice4(u32, u32) {}
    virtual void onNotice5(u32, u32) {}
    virtual void onNotice6(u32, u32) {}
    virtual void onNotice7(u32, u32) {}
    virtual void onNotice8(u32, u32) {}
};

class Object {
public:
    static constexpr u32 LISTENER_SLOTS = 16;
    static constexpr u32 REQUEST_SYNC = 1026;
    static constexpr u32 REQUEST_UNLOCK = 1028;

    Object();
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False when all slots are taken (or for null).
    bool addListener(Listener* listener);
    void removeListener(Listener* listener);
    // Names achievement index i by names[i] from now on, for every object.
    static void setAchievementNames(u32 count, const char* const* names);
    // Reads the stored achievements again.
    bool requestSync();
    // Earns achievement `index` for `user`; false, with nothing asked, while an
    // unlock is still unanswered or when the index has no name.
    bool requestUnlock(s32 user, u32 index);
    bool isBusy() const { return mBusy.load(std::memory_order_acquire); }

private:
    static void onStored(const void* data, u32 size, void* userValue);
    void notify(u32 request, u32 error);

    std::mutex mLock;
    std::atomic<bool> mBusy{false};
    Listener* mpListeners[LISTENER_SLOTS] = {};
};

}  // namespace nNetwork::nAchievement
