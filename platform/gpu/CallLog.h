#pragma once
// Every device and context call under Direct3D's name with object ids and
// arguments, plus GL errors and hazards. Written from any thread.
#include <mutex>
#include <string>
#include <vector>

namespace nGpu {

class CallLog {
public:
    void add(std::string entry);
    // printf-style entry.
    void addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::vector<std::string> entries() const;
    // Entries that start with the prefix.
    size_t count(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mEntries;
};

}  // namespace nGpu
