#include "platform/os/Processor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/Clock.h"

namespace {

TEST(ProcessorTest, ModelNameIsTheValueOfTheFirstModelNameLine) {
    struct Case {
        const char* text;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t:  Some  CPU @ 3GHz\nflags\t: x\nmodel name\t: Second\n", true,
         "  Some  CPU @ 3GHz"},
        {"model name:X", true, "X"},
        {"model name\t: last line without newline", true, " last line without newline"},
        {"model name without colon\nmodel name : next\n", true, " next"},
        {"processor\t: 0\nvendor_id\t: x\n", false, ""},
        {"", false, ""},
        {"cpu model name\t: not at line start\n", false, ""},
    };
    for (const Case& c : cases) {
        char out[64] = "junk";
        EXPECT_EQ(nOs::modelNameFromCpuinfo(c.text, out, sizeof out), c.found) << c.text;
        EXPECT_STREQ(out, c.name) << c.text;
    }
}

TEST(ProcessorTest, ModelNameIsCutToTheBufferAndAlwaysTerminated) {
    char out[6];
    EXPECT_TRUE(nOs::modelNameFromCpuinfo("model name\t: abcdefghij\n", out, sizeof out));
    EXPECT_STREQ(out, " abcd");
}

TEST(ProcessorTest, TheSystemSourceReportsAtLeastOneProcessorAndSse2) {
    nOs::ProcessorSource& source = nOs::systemProcessorSource();
    EXPECT_GE(source.logicalProcessorCount(), 1u);
    EXPECT_GE(source.cpuid(0, 0).eax, 1u);
    EXPECT_NE(source.cpuid(1, 0).edx & (1u << 26), 0u);
}

class FixedSource final : public nOs::ProcessorSource {
public:
    u32 logicalProcessorCount() override { return 3; }
    nOs::CpuidRegisters cpuid(u32, u32) override { return {}; }
    bool modelName(char* out, u32) override {
        out[0] = '\0';
        return false;
    }
};

TEST(ProcessorTest, AnInstalledSourceReplacesTheSystemOneUntilRemoved) {
    FixedSource fixed;
    nOs::setCurrentProcessorSource(&fixed);
    EXPECT_EQ(nOs::currentProcessorSource().logicalProcessorCount(), 3u);
    nOs::setCurrentProcessorSource(nullptr);
    EXPECT_EQ(&nOs::currentProcessorSource(), &nOs::systemProcessorSource());
}

TEST(ClockTest, TheFakeClockMovesOnReadsAndSleepsOnly) {
    nOs::FakeClock clock(1'000'000, 10, 500);
    EXPECT_EQ(clock.counter(), 510);
    EXPECT_EQ(clock.counter(), 520);
    clock.sleepMs(3);
    EXPECT_EQ(clock.peek(), 3520);
    clock.advanceMs(1000);
    EXPECT_EQ(clock.counter(), 1'003'530);
    nOs::setCurrentClock(&clock);
    EXPECT_EQ(&nOs::currentClock(), &clock);
    nOs::setCurrentClock(nullptr);
    EXPECT_EQ(&nOs::currentClock(), &nOs::systemClock());
    EXPECT_GT(nOs::systemClock().frequency(), 0);
}

}  // namespace
