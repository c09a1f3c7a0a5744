#include "platform/os/Text.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* shiftJis;
    const char* utf8;
};

TEST(Text, ConvertsBothWays) {
    const Pair pairs[] = {
        {"plain ascii \\ ~", "plain ascii \\ ~"},
        {"\x95\x5C", "\xE8\xA1\xA8"},                       // trail byte 0x5C
        {"\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"},
        {"\xB1", "\xEF\xBD\xB1"},                           // half-width katakana
        {"\x87\x40", "\xE2\x91\xA0"},                       // NEC special row
        {"\xFA\x40", "\xE2\x85\xB0"},                       // IBM extension
        {"", ""},
    };
    for (const Pair& pair : pairs) {
        std::string utf8, back;
        ASSERT_TRUE(nOs::shiftJisToUtf8(pair.shiftJis, utf8)) << pair.utf8;
        EXPECT_EQ(utf8, pair.utf8);
        ASSERT_TRUE(nOs::utf8ToShiftJis(utf8, back)) << pair.utf8;
        EXPECT_EQ(back, pair.shiftJis);
    }
}

TEST(Text, RefusesWhatCannotBeConvertedAndClearsTheOutput) {
    const char* badShiftJis[] = {"ok\x95", "\x81\x20", "\x85\x40"};
    for (const char* text : badShiftJis) {
        std::string out = "stale";
        EXPECT_FALSE(nOs::shiftJisToUtf8(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
    const char* badUtf8[] = {"\xF0\x9F\x98\x80", "\xC3", "\xE8\xA1"};
    for (const char* text : badUtf8) {
        std::string out = "stale";
        EXPECT_FALSE(nOs::utf8ToShiftJis(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Text, KeepsEmbeddedNulAndLongText) {
    std::string sjis(std::string("\x95\x5C\0a", 4));
    for (int i = 0; i < 200; ++i) sjis += "\x95\x5C";
    std::string utf8, back;
    ASSERT_TRUE(nOs::shiftJisToUtf8(sjis, utf8));
    EXPECT_EQ(utf8.size(), 3u + 2u + 200u * 3u);
    ASSERT_TRUE(nOs::utf8ToShiftJis(utf8, back));
    EXPECT_EQ(back, sjis);
}

}  // namespace
