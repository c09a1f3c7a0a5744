#include "platform/gpu/CallLog.h"

#include <cstdarg>
#include <cstdio>

namespace nGpu {

namespace {

std::string formatted(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    return text;
}

}  // namespace

void CallLog::add(std::string entry) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mEntries.size() == kCapacity) mEntries.pop_front();
    mEntries.push_back(std::move(entry));
}

void CallLog::addf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string entry = formatted(format, args);
    va_end(args);
    add(std::move(entry));
}

void CallLog::trace(const char* format, ...) {
    if (!tracing()) return;
    va_list args;
    va_start(args, format);
    std::string entry = formatted(format, args);
    va_end(args);
    add(std::move(entry));
}

std::vector<std::string> CallLog::entries() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return {mEntries.begin(), mEntries.end()};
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
