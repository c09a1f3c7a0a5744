#include "core/text/KxTextEncoding.h"

#include "core/text/KxSjisTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        text.push_back(char(value));
    }
    return text;
}

std::string toUtf8(const std::string& sjis) {
    const s32 size = kxSjisToUtf8(sjis.c_str(), s32(sjis.size()), nullptr, 0);
    if (size < 0) {
        return "<fail>";
    }
    std::string out(size_t(size), '\0');
    EXPECT_EQ(kxSjisToUtf8(sjis.c_str(), s32(sjis.size()), out.data(), size), size);
    out.resize(size_t(size - 1));
    return out;
}

std::string toSjis(const std::string& utf8) {
    const s32 size = kxUtf8ToSjis(utf8.c_str(), s32(utf8.size()), nullptr, 0);
    if (size < 0) {
        return "<fail>";
    }
    std::string out(size_t(size), '\0');
    EXPECT_EQ(kxUtf8ToSjis(utf8.c_str(), s32(utf8.size()), out.data(), size), size);
    out.resize(size_t(size - 1));
    return out;
}

} // namespace

TEST(KxTextEncoding, DetectsKinds) {
    struct Case {
        std::string text;
        s32 kind;
    } cases[] = {
        {"", KX_TEXT_ASCII},
        {"plain", KX_TEXT_ASCII},
        {bytes({0x82, 0xA0}), KX_TEXT_SJIS},
        {bytes({0xE3, 0x81, 0x82}), KX_TEXT_UTF8},
        {bytes({0xEF, 0xBB, 0xBF, 0x41, 0x42, 0x43}), KX_TEXT_UTF8_BOM},
        // The mark's first two bytes read as one Shift-JIS character: S 2 beats U 1.
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), KX_TEXT_SJIS},
        {bytes({0xB1, 0xB2}), KX_TEXT_SJIS},                   // half-width katakana
        {bytes({0x41, 0x82}), KX_TEXT_INVALID},                // lead at the last position
        {bytes({0x80, 0x41}), KX_TEXT_INVALID},
        {bytes({0xF0, 0x9F}), KX_TEXT_INVALID},                // cut-short UTF-8, unmapped pair
        {bytes({0xFA, 0x40}), KX_TEXT_SJIS},                   // IBM extension, mapped
        {bytes({0xF0, 0x40}), KX_TEXT_INVALID},                // user-defined range
        {bytes({0xC3, 0xA9}), KX_TEXT_UTF8},                   // U 2 is not below S 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxDetectEncoding(c.text.c_str(), s32(c.text.size())), c.kind) << testing::PrintToString(c.text);
    }
    // A NUL ends the 7-bit check.
    const std::string withNul = bytes({0x41, 0x00, 0x82, 0xA0});
    EXPECT_EQ(kxDetectEncoding(withNul.c_str(), 4), KX_TEXT_ASCII);
}

TEST(KxTextEncoding, ConvertsBothWays) {
    EXPECT_EQ(toUtf8(bytes({0x82, 0xA0})), bytes({0xE3, 0x81, 0x82}));
    EXPECT_EQ(toSjis(bytes({0xE3, 0x81, 0x82})), bytes({0x82, 0xA0}));
    EXPECT_EQ(toUtf8(bytes({0x41, 0xB1, 0x5C})), bytes({0x41, 0xEF, 0xBD, 0xB1, 0x5C}));
    EXPECT_EQ(toSjis(bytes({0xEF, 0xBD, 0xB1})), bytes({0xB1}));
    // A trail byte of 0x5C stays part of its character.
    EXPECT_EQ(toSjis(toUtf8(bytes({0x95, 0x5C, 0x8E, 0xA6}))), bytes({0x95, 0x5C, 0x8E, 0xA6}));
    // NEC and IBM duplicates convert back to the lowest code.
    EXPECT_EQ(toSjis(toUtf8(bytes({0xFA, 0x40}))), bytes({0xEE, 0xEF}));
    // A valid pair the code page leaves unmapped is skipped.
    EXPECT_EQ(toUtf8(bytes({0x41, 0x85, 0x40, 0x42})), "AB");
}

TEST(KxTextEncoding, RefusesWhatCannotConvert) {
    const std::string failures[] = {
        bytes({0xF0, 0x9F, 0x98, 0x80}),  // four-byte UTF-8
        bytes({0x80}),                    // stray continuation
        bytes({0xE3, 0x81}),              // cut short
        bytes({0xEF, 0xBB, 0xBF}),        // U+FEFF has no Shift-JIS code
    };
    for (const std::string& text : failures) {
        EXPECT_EQ(kxUtf8ToSjis(text.c_str(), -1, nullptr, 0), -1);
    }
    const std::string sjisFailures[] = {bytes({0x80}), bytes({0xA0}), bytes({0x82}), bytes({0x82, 0x20}), bytes({0xF0, 0x40})};
    for (const std::string& text : sjisFailures) {
        EXPECT_EQ(kxSjisToUtf8(text.c_str(), -1, nullptr, 0), -1);
    }
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(kxSjisToUtf8("a", -1, buffer, 0), -1);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(KxTextEncoding, RespectsTheDestination) {
    char buffer[5];
    // Full to its last byte before a character starts: stops, no failure.
    EXPECT_EQ(kxSjisToUtf8("abcdef", -1, buffer, 5), 5);
    EXPECT_STREQ(buffer, "abcd");
    // A character that no longer fits is a failure, with the prefix kept.
    const std::string text = bytes({0x41, 0x42, 0x82, 0xA0});
    EXPECT_EQ(kxSjisToUtf8(text.c_str(), -1, buffer, 5), -1);
    EXPECT_STREQ(buffer, "AB");
    // The source length and a NUL both end the source.
    EXPECT_EQ(kxSjisToUtf8("abcdef", 2, buffer, 5), 3);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(kxUtf8ToSjis("ab\0cd", 5, nullptr, 0), 3);
}

TEST(KxTextEncoding, TableRoundTripsEveryMappedCode) {
    u32 mapped = 0;
    for (const KxSjisEntry& entry : kxSjisTable) {
        if (entry.mUtf8Length == 0) {
            continue;
        }
        ++mapped;
        std::string sjis;
        if (entry.mLead != 0) {
            sjis.push_back(char(entry.mLead));
        }
        sjis.push_back(char(entry.mSecond));
        const std::string utf8 = toUtf8(sjis);
        ASSERT_EQ(utf8, std::string(reinterpret_cast<const char*>(entry.mUtf8), size_t(entry.mUtf8Length)));
        ASSERT_EQ(toUtf8(toSjis(utf8)), utf8);
    }
    EXPECT_EQ(mapped, 0x7Fu + 63u + 7724u);
}

TEST(KxTextEncoding, SmallByteTests) {
    EXPECT_TRUE(kxIsAscii("abc", -1));
    EXPECT_FALSE(kxIsAscii("a\x82", -1));
    EXPECT_TRUE(kxIsAscii("a\x82", 1));
    EXPECT_TRUE(kxIsAscii("a\0\x82", 3));

    EXPECT_TRUE(kxIsSjisDoubleByte("\x81\x40"));
    EXPECT_TRUE(kxIsSjisDoubleByte("\xFC\xFC"));
    EXPECT_FALSE(kxIsSjisDoubleByte("\x80\x40"));
    EXPECT_FALSE(kxIsSjisDoubleByte("\x81\x7F"));
    EXPECT_FALSE(kxIsSjisDoubleByte("\xA0\x40"));

    const struct {
        u8 byte;
        s32 length;
    } lengths[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
                   {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 0}, {0xFF, 0}};
    for (const auto& entry : lengths) {
        EXPECT_EQ(kxUtf8SequenceLength(entry.byte), entry.length) << int(entry.byte);
    }
}

TEST(KxTextEncoding, CountsUtf8Characters) {
    const std::string text = "a" + bytes({0xE3, 0x81, 0x82}) + "b";
    u32 used = 99;
    EXPECT_EQ(kxUtf8CountChars(text.c_str(), 100, &used), 3u);
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(kxUtf8CountChars(text.c_str(), 3, &used), 1u);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(kxUtf8CountChars(text.c_str(), 4, nullptr), 2u);
    // A character cut short by the NUL is not counted.
    const std::string cut = "a" + bytes({0xE3, 0x81});
    EXPECT_EQ(kxUtf8CountChars(cut.c_str(), 100, &used), 1u);
    EXPECT_EQ(used, 1u);
}
