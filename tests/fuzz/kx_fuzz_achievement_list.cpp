// Reads fuzzer bytes as a stored achievement list: every name handed on
// must be a valid achievement name.
#include <cstdint>
#include <cstdlib>

#include "platform/online/Stats.h"

namespace {
void check(const char* name, void*) {
    if (!nOnline::isValidAchievementName(name)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nOnline::parseAchievementList(reinterpret_cast<const char*>(data), u32(size), check, nullptr);
    return 0;
}
