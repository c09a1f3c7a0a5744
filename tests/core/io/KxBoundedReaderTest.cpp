#include "core/io/KxBoundedReader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/TestStreams.h"

namespace {

TEST(KxBoundedReader, LimitsNestAndPassOverWhatIsLeft) {
    TestSourceStream source(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), 2);
    KxBinaryReader reader(&source, 4);
    KxBoundedReader in(reader);
    ASSERT_TRUE(in.pushLimit(6));
    EXPECT_EQ(0x04030201u, in.readU32());
    ASSERT_TRUE(in.pushLimit(1));
    EXPECT_FALSE(in.pushLimit(2));  // beyond the enclosing limit
    EXPECT_TRUE(in.hasFailed());
}

TEST(KxBoundedReader, ReadsStopAtTheLimitAndTheEnd) {
    TestSourceStream source(std::string("ab\0cdefgh", 9));
    KxBinaryReader reader(&source, 4096);
    KxBoundedReader in(reader, 8);
    char text[2];
    EXPECT_TRUE(in.readText(text, sizeof(text)));
    EXPECT_STREQ("a", text);  // one character kept, the rest consumed
    ASSERT_TRUE(in.pushLimit(3));
    EXPECT_EQ(u8{'c'}, in.readU8());
    EXPECT_TRUE(in.popLimit());  // passes over "de"
    EXPECT_EQ(6u, in.position());
    EXPECT_EQ(0u, in.readU32());  // two bytes left before the end of the data
    EXPECT_TRUE(in.hasFailed());
    EXPECT_EQ(0u, in.readU8());  // and nothing after a failure
}

TEST(KxBoundedReader, TextWithoutItsNulFails) {
    TestSourceStream source(std::string("abc", 3));
    KxBinaryReader reader(&source, 4096);
    KxBoundedReader in(reader);
    char text[8] = "x";
    EXPECT_FALSE(in.readText(text, sizeof(text)));
    EXPECT_STREQ("", text);
    EXPECT_FALSE(in.skip(1));
}

// Texts and values are taken from the reader's buffer a run at a time; runs
// end at the buffer, at the limit and at the stream's short deliveries, and
// the result must not depend on where they end.
TEST(KxBoundedReader, TextsAndValuesReadAlikeWhateverTheBufferAndDeliveries) {
    const std::string data("first\0second text\0\x2A\x00\x00\x00last", 26);
    struct Case {
        u32 bufferSize, delivery;
    };
    for (const Case c : {Case{4096, 4096}, Case{4, 4096}, Case{3, 2}, Case{1, 1}, Case{7, 3}}) {
        TestSourceStream source(data, c.delivery);
        KxBinaryReader reader(&source, c.bufferSize);
        KxBoundedReader in(reader, data.size());
        char text[32];
        EXPECT_TRUE(in.readText(text, sizeof(text))) << c.bufferSize;
        EXPECT_STREQ("first", text) << c.bufferSize;
        char shortText[4];
        EXPECT_TRUE(in.readText(shortText, sizeof(shortText))) << c.bufferSize;
        EXPECT_STREQ("sec", shortText) << c.bufferSize;  // the rest is consumed
        EXPECT_EQ(0x2Au, in.readU32()) << c.bufferSize;
        EXPECT_EQ(22u, in.position()) << c.bufferSize;
        // "last" has no NUL before the end of the data.
        ASSERT_TRUE(in.pushLimit(2));
        EXPECT_FALSE(in.readText(text, sizeof(text))) << c.bufferSize;
        EXPECT_STREQ("", text);
        EXPECT_TRUE(in.hasFailed());
    }
}

}  // namespace
