#include "platform/gpu/CallLog.h"

#include <cstdarg>
#include <cstdio>

namespace nGpu {

void CallLog::add(std::string entry) {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back(std::move(entry));
}

void CallLog::addf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    add(text);
}

std::vector<std::string> CallLog::entries() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries;
}

size_t CallLog::count(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mMutex);
    size_t found = 0;
    for (const std::string& entry : mEntries) found += entry.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return found;
}

void CallLog::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.clear();
}

}  // namespace nGpu
