#include "platform/online/Online.h"

#include "platform/online/Storage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace nOnline {

namespace {

constexpr u32 kMaxNotificationBytes = 256;

struct Registration {
    u32 mId;
    Callback mCallback;
    void* mpUserValue;
};

struct Notification {
    u32 mId;
    std::vector<u8> mData;
};

struct State {
    std::mutex mLock;
    bool mRunning = false;
    bool mInitFails = false;
    bool mLanguageSet = false;
    std::string mLanguage;
    std::vector<Registration> mCallbacks;
    std::deque<Notification> mQueue;
};

State& onlineState() {
    static State instance;
    return instance;
}

const char* languageFromLocale() {
    const char* lang = std::getenv("LANG");
    return lang != nullptr && std::strncmp(lang, "ja", 2) == 0 ? "japanese" : "english";
}

}  // namespace

bool init() {
    State& s = onlineState();
    bool running;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        s.mRunning = !s.mInitFails;
        running = s.mRunning;
    }
    // The storage takes its own lock, and then this one: never both the other way.
    if (running) removeStorageLeftovers();
    return running;
}

void shutdown() {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mRunning = false;
    s.mQueue.clear();
}

bool isRunning() {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mRunning;
}

void runCallbacks() {
    State& s = onlineState();
    std::unique_lock<std::mutex> guard(s.mLock);
    while (s.mRunning && !s.mQueue.empty()) {
        Notification next = std::move(s.mQueue.front());
        s.mQueue.pop_front();
        std::vector<Registration> targets;
        for (const Registration& r : s.mCallbacks) {
            if (r.mId == next.mId) targets.push_back(r);
        }
        // A callback may register or queue; the lock is not held while it runs.
        guard.unlock();
        for (const Registration& r : targets) {
            r.mCallback(next.mData.data(), static_cast<u32>(next.mData.size()), r.mpUserValue);
        }
        guard.lock();
    }
}

void registerCallback(u32 id, Callback callback, void* userValue) {
    if (callback == nullptr) return;
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    for (const Registration& r : s.mCallbacks) {
        if (r.mId == id && r.mCallback == callback) return;
    }
    s.mCallbacks.push_back(Registration{id, callback, userValue});
}

void unregisterCallback(u32 id, Callback callback) {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    std::erase_if(s.mCallbacks, [&](const Registration& r) { return r.mId == id && r.mCallback == callback; });
}

const char* uiLanguage() {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    if (!s.mRunning) return nullptr;
    return s.mLanguageSet ? s.mLanguage.c_str() : languageFromLocale();
}

void setInitFails(bool fails) {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mInitFails = fails;
}

void setUiLanguage(const char* name) {
    State& s = onlineState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mLanguageSet = name != nullptr;
    s.mLanguage = name != nullptr ? name : "";
}

void queueNotification(u32 id, const void* data, u32 size) {
    State& s = onlineState();
    const u32 kept = std::min(size, kMaxNotificationBytes);
    Notification n{id, {}};
    if (data != nullptr) n.mData.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + kept);
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mQueue.push_back(std::move(n));
}

}  // namespace nOnline

namespace nOnline {

namespace {
// -1 until someone places the notifications.
std::atomic<s32> gNotificationPosition{-1};
}  // namespace

void setOverlayNotificationPosition(s32 position) { gNotificationPosition = position; }
s32 overlayNotificationPosition() { return gNotificationPosition; }

}  // namespace nOnline
