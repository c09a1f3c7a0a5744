#include "platform/online/Stats.h"

#include "platform/fs/AtomicReplace.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace nOnline {

namespace {

constexpr u32 kAppId = 480;
constexpr u32 kStatsFileMax = 64 * 1024;

struct StatsState {
    std::mutex mLock;
    std::set<std::string> mEarned;
    bool mFailStore = false;
    u32 mNameCount = 0;
    const char* const* mpNames = nullptr;
};

StatsState& statsState() {
    static StatsState instance;
    return instance;
}

std::string statsPath() {
    char folder[1024];
    if (!dataFolder(folder, sizeof folder)) return {};
    return std::string(folder) + "stats.txt";
}

void answer(u32 id, u32 result) {
    const StatsAnswer reply{kAppId, result};
    queueNotification(id, &reply, sizeof reply);
}

void addEarned(const char* name, void* userValue) { static_cast<std::set<std::string>*>(userValue)->insert(name); }

// Callers hold the lock.
void loadEarned(StatsState& s) {
    s.mEarned.clear();
    const std::string path = statsPath();
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr) return;
    std::string text(kStatsFileMax, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    parseAchievementList(text.data(), u32(got), addEarned, &s.mEarned);
}

}  // namespace

bool isValidAchievementName(const char* name) {
    if (name == nullptr) return false;
    u32 length = 0;
    for (; name[length] != '\0'; ++length) {
        const char c = name[length];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain || length >= kAchievementNameMax) return false;
    }
    return length > 0;
}

bool parseAchievementList(const char* text, u32 size, AchievementLineSink take, void* userValue) {
    bool clean = true;
    u32 start = 0;
    while (text != nullptr && start < size) {
        u32 end = start;
        while (end < size && text[end] != '\n') ++end;
        char line[kAchievementNameMax + 1];
        const u32 length = end - start;
        if (length > 0 && length <= kAchievementNameMax) {
            std::memcpy(line, text + start, length);
            line[length] = '\0';
            if (isValidAchievementName(line)) {
                take(line, userValue);
            } else {
                clean = false;
            }
        } else if (length > 0) {
            clean = false;
        }
        start = end + 1;
    }
    return clean;
}

Stats* stats() {
    static Stats instance;
    return files() != nullptr ? &instance : nullptr;
}

bool Stats::requestCurrent() {
    if (!isRunning()) return false;
    StatsState& s = statsState();
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        loadEarned(s);
    }
    answer(kStatsReceived, kStatsResultOk);
    return true;
}

bool Stats::getAchievement(const char* name, bool* achieved) {
    if (!isValidAchievementName(name) || achieved == nullptr) return false;
    StatsState& s = statsState();
    std::lock_guard<std::mutex> guard(s.mLock);
    *achieved = s.mEarned.count(name) != 0;
    return true;
}

bool Stats::setAchievement(const char* name) {
    if (!isValidAchievementName(name)) return false;
    StatsState& s = statsState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mEarned.insert(name);
    return true;
}

bool Stats::store() {
    if (!isRunning()) return false;
    StatsState& s = statsState();
    bool written = false;
    {
        std::lock_guard<std::mutex> guard(s.mLock);
        // What another writer stored stays earned.
        std::set<std::string> earned = s.mEarned;
        loadEarned(s);
        s.mEarned.insert(earned.begin(), earned.end());
        std::string text;
        for (const std::string& name : s.mEarned) text += name + "\n";
        const std::string path = statsPath();
        const bool fail = s.mFailStore;
        s.mFailStore = false;
        if (!fail && !path.empty()) {
            const std::string scratch = path + ".tmp";
            written = nFs::replaceFileAtomically(path.c_str(), scratch.c_str(), text.data(), text.size(), {});
        }
    }
    answer(kStatsStored, written ? kStatsResultOk : kStatsResultFail);
    return true;
}

void setAchievementNames(u32 count, const char* const* names) {
    StatsState& s = statsState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mNameCount = names != nullptr ? count : 0;
    s.mpNames = names;
}

bool getAchievementName(u32 index, char* out, u32 capacity) {
    StatsState& s = statsState();
    std::lock_guard<std::mutex> guard(s.mLock);
    if (out == nullptr || index >= s.mNameCount || s.mpNames[index] == nullptr) return false;
    const std::size_t length = std::strlen(s.mpNames[index]);
    if (length + 1 > capacity) return false;
    std::memcpy(out, s.mpNames[index], length + 1);
    return true;
}

void failNextStore() {
    StatsState& s = statsState();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mFailStore = true;
}

}  // namespace nOnline
