#include "net/KxNetAchievement.h"

#include <cstring>

#include "platform/online/Online.h"
#include "platform/online/Stats.h"

namespace nNetwork::nAchievement {

Object::Object() { nOnline::registerCallback(nOnline::kStatsStored, onStored, this); }

Object::~Object() { nOnline::unregisterCallback(nOnline::kStatsStored, onStored); }

bool Object::addListener(Listener* listener) {
    if (listener == nullptr) return false;
    std::lock_guard<std::mutex> guard(mLock);
    for (Listener*& slot : mpListeners) {
        if (slot == nullptr) {
            slot = listener;
            return true;
        }
    }
    return false;
}

void Object::removeListener(Listener* listener) {
    std::lock_guard<std::mutex> guard(mLock);
    for (Listener*& slot : mpListeners) {
        if (slot == listener) slot = nullptr;
    }
}

void Object::setAchievementNames(u32 count, const char* const* names) { nOnline::setAchievementNames(count, names); }

bool Object::requestSync() {
    nOnline::Stats* stats = nOnline::stats();
    return stats != nullptr && stats->requestCurrent();
}

bool Object::requestUnlock(s32 /*user: the profile is the only user here*/, u32 index) {
    nOnline::Stats* stats = nOnline::stats();
    char name[nOnline::kAchievementNameMax + 1];
    if (stats == nullptr || !nOnline::getAchievementName(index, name, sizeof name)) return false;
    bool idle = false;
    if (!mBusy.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return false;
    if (!stats->setAchievement(name) || !stats->store()) {
        mBusy.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void Object::onStored(const void* data, u32 size, void* userValue) {
    auto* self = static_cast<Object*>(userValue);
    nOnline::StatsAnswer reply;
    const bool complete = data != nullptr && size >= sizeof reply;
    if (complete) std::memcpy(&reply, data, sizeof reply);
    self->mBusy.store(false, std::memory_order_release);
    self->notify(REQUEST_UNLOCK, complete && reply.mResult == nOnline::kStatsResultOk ? 0 : 1);
}

void Object::notify(u32 request, u32 error) {
    // Under the lock, so a listener being removed is never called after.
    std::lock_guard<std::mutex> guard(mLock);
    for (Listener* listener : mpListeners) {
        if (listener != nullptr) listener->onRequestAnswered(request, error);
    }
}

}  // namespace nNetwork::nAchievement
