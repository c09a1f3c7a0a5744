#pragma once
// What the device saw: GL errors, hazards, refusals and notes always, and,
// when tracing, every device and context call under Direct3D's name with
// object ids and arguments. Written from any thread; it keeps the last
// kCapacity entries, so a long run cannot grow it without end.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace nGpu {

class CallLog {
public:
    static constexpr size_t kCapacity = 1u << 16;

    void add(std::string entry);
    // printf-style entry.
    void addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A call's entry: written only while tracing, and formatted only then.
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setTracing(bool tracing) { mTracing.store(tracing, std::memory_order_relaxed); }
    bool tracing() const { return mTracing.load(std::memory_order_relaxed); }

    std::vector<std::string> entries() const;
    // Entries that start with the prefix.
    size_t count(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mMutex;
    std::deque<std::string> mEntries;
    std::atomic<bool> mTracing{false};
};

}  // namespace nGpu
