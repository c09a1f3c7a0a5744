#pragma once
// A processor and a clock that tests set: the main system reads both when it
// is constructed. FakeMachine installs them for its lifetime.
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/os/Clock.h"
#include "platform/os/Processor.h"
#include "platform/os/Thread.h"

class FakeProcessor final : public nOs::ProcessorSource {
public:
    // An Intel-like processor with `logical` processors and SSE2.
    explicit FakeProcessor(u32 logical = 8) : mLogical(logical) {
        setLeaf(0, {4, 0x756E6547, 0x6C65746E, 0x49656E69});  // GenuineIntel
        setLeaf(1, {0, 0, 0, (1u << 23) | (1u << 25) | (1u << 26)});
    }
    void setLeaf(u32 leaf, nOs::CpuidRegisters registers) { mLeaves[leaf] = registers; }
    void clearLeaves() { mLeaves.clear(); }

    u32 logicalProcessorCount() override { return mLogical; }
    nOs::CpuidRegisters cpuid(u32 leaf, u32) override {
        auto found = mLeaves.find(leaf);
        return found != mLeaves.end() ? found->second : nOs::CpuidRegisters{};
    }
    bool modelName(char* out, u32 capacity) override {
        std::strncpy(out, mName.c_str(), capacity - 1);
        out[capacity - 1] = '\0';
        return mHasName;
    }

    u32 mLogical;
    std::string mName;
    bool mHasName = false;

private:
    std::map<u32, nOs::CpuidRegisters> mLeaves;
};

class FakeMachine {
public:
    explicit FakeMachine(u32 logical = 8) : mProcessor(logical) {
        nOs::setCurrentProcessorSource(&mProcessor);
        nOs::setCurrentClock(&mClock);
    }
    ~FakeMachine() {
        nOs::setCurrentProcessorSource(nullptr);
        nOs::setCurrentClock(nullptr);
    }
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;

    FakeProcessor mProcessor;
    nOs::FakeClock mClock;
};

// The job-thread count a main system asks for on `logical` processors.
inline u32 defaultJobThreads(u32 logical) {
    const u32 capped = logical < 16 ? logical : 16;
    return capped >= 4 ? capped - 1 : capped;
}
