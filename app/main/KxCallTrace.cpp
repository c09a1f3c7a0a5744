#include "app/main/KxCallTrace.h"

#include <atomic>

namespace {
std::atomic<KxCallTraceSink> gSink{nullptr};
void* gUser = nullptr;
}  // namespace

void kxSetCallTraceSink(KxCallTraceSink sink, void* user) {
    gUser = user;
    gSink.store(sink);
}

void kxTraceCall(const char* className, const char* operation) {
    const KxCallTraceSink sink = gSink.load(std::memory_order_relaxed);
    if (sink != nullptr) sink(gUser, className, operation);
}
