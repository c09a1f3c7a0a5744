#include "core/text/KxMultiByteScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One letter per fed byte: L lead of a multi-byte character, t its other
// bytes, s a single-byte character.
std::string scan(const char* text) {
    KxMultiByteScanner scanner;
    scanner.setText(text);
    std::string marks;
    for (s32 i = 0; text[i] != 0; ++i) {
        const bool inside = !scanner.isComplete();
        scanner.feed(text, i);
        marks += scanner.isLeadByte() ? 'L' : inside ? 't' : 's';
    }
    return marks;
}

} // namespace

TEST(KxMultiByteScanner, KeepsCharactersWhole) {
    EXPECT_EQ(scan("a\x82\xA0" "b\xB1"), "sLtss");             // Shift-JIS, katakana single
    EXPECT_EQ(scan("a\xE3\x81\x82" "b\xC3\xA9"), "sLttsLt");   // UTF-8
    EXPECT_EQ(scan("\x80\xE3\x81"), "sss");                      // invalid text: no characters
    EXPECT_EQ(scan("abc"), "sss");
}

TEST(KxMultiByteScanner, ReportsRemainingBytes) {
    const char* text = "\xE3\x81\x82";
    KxMultiByteScanner scanner;
    EXPECT_TRUE(scanner.isComplete());
    scanner.setText(text);
    scanner.feed(text, 0);
    EXPECT_EQ(scanner.remaining(), 2);
    EXPECT_EQ(scanner.length(), 3);
    scanner.feed(text, 1);
    EXPECT_FALSE(scanner.isLeadByte());
    scanner.feed(text, 2);
    EXPECT_TRUE(scanner.isComplete());
}
