#pragma once
// A save storage in memory, for tests and fuzz harnesses. A test can hold
// writes at a gate to keep a request running, slow each write down, or
// make the next writes fail.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/save/cSaveStorage.h"

class MemorySaveStorage final : public cSaveStorage {
public:
    bool isAvailable() override { return true; }
    bool exists(const char* name) override {
        std::lock_guard<std::mutex> guard(mLock);
        return mFiles.count(name) != 0;
    }
    s32 size(const char* name) override {
        std::lock_guard<std::mutex> guard(mLock);
        const auto it = mFiles.find(name);
        return it == mFiles.end() ? 0 : s32(it->second.size());
    }
    s32 read(const char* name, void* buffer, u32 capacity) override {
        std::lock_guard<std::mutex> guard(mLock);
        const auto it = mFiles.find(name);
        if (it == mFiles.end()) return 0;
        const u32 count = std::min<u32>(capacity, u32(it->second.size()));
        std::memcpy(buffer, it->second.data(), count);
        return s32(count);
    }
    bool write(const char* name, const void* data, u32 size) override {
        ++mWriteCalls;
        u32 failing = mFailWrites.load();
        while (failing != 0 && !mFailWrites.compare_exchange_weak(failing, failing - 1)) {
        }
        if (failing != 0) return false;
        while (mHoldWrites.load()) std::this_thread::yield();
        if (mWriteDelayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(mWriteDelayMs));
        std::lock_guard<std::mutex> guard(mLock);
        mFiles[name].assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
        return true;
    }
    bool remove(const char* name) override {
        std::lock_guard<std::mutex> guard(mLock);
        return mFiles.erase(name) != 0;
    }
    bool cloudForApp() override { return true; }

    void put(const std::string& name, std::vector<u8> bytes) {
        std::lock_guard<std::mutex> guard(mLock);
        mFiles[name] = std::move(bytes);
    }
    std::vector<u8> get(const std::string& name) {
        std::lock_guard<std::mutex> guard(mLock);
        return mFiles[name];
    }

    std::atomic<bool> mHoldWrites{false};
    // The next this many writes fail, as a full or unplugged storage's do;
    // every write asked for is counted.
    std::atomic<u32> mFailWrites{0};
    std::atomic<u32> mWriteCalls{0};
    u32 mWriteDelayMs = 0;  // each write takes this long, as a busy machine's may

private:
    std::mutex mLock;
    std::map<std::string, std::vector<u8>> mFiles;
};
