#include "core/io/KxStreamRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Hands out its bytes a few at a time, as a cipher or cached stream may.
class cTrickleStream : public KxStream {
public:
    cTrickleStream(u32 size, u32 step) : mSize(size), mStep(step) {}
    bool canRead() const override { return true; }
    u32 read(void* pBuffer, u32 size) override
    {
        const u32 left = mSize - mPosition;
        const u32 count = std::min({size, mStep, left});
        u8* out = static_cast<u8*>(pBuffer);
        for (u32 i = 0; i < count; ++i) out[i] = u8(mPosition + i);
        mPosition += count;
        return count;
    }

private:
    u32 mSize;
    u32 mStep;
    u32 mPosition = 0;
};

} // namespace

TEST(KxStreamRead, ExactReadsThroughShortReadsAndFailsWhenTheStreamEndsFirst)
{
    cTrickleStream stream(10, 3);
    u8 bytes[10] = {};
    ASSERT_TRUE(kxReadExact(stream, bytes, 10));
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(bytes[i], i);

    cTrickleStream shortStream(5, 3);
    EXPECT_FALSE(kxReadExact(shortStream, bytes, 6));
    cTrickleStream empty(0, 3);
    EXPECT_TRUE(kxReadExact(empty, bytes, 0));
}

TEST(KxStreamRead, ToEndKeepsEveryByteUpToTheLimitAndRefusesOneMore)
{
    struct Case { u32 size, step, limit; bool ok; };
    const Case cases[] = {
        {0, 7, 16, true},        {9000, 7, 9000, true}, {9000, 4096, 9000, true},
        {9001, 4096, 9000, false}, {9001, 7, 9000, false}, {20, 3, 0, false},
    };
    for (const Case& c : cases) {
        cTrickleStream stream(c.size, c.step);
        std::vector<u8> out{1, 2, 3};
        EXPECT_EQ(kxReadToEnd(stream, c.limit, out), c.ok) << c.size << " bytes, limit " << c.limit;
        ASSERT_EQ(out.size(), c.ok ? c.size : 0u);
        for (u32 i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], u8(i));
    }
}
