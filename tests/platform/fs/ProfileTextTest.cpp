#include "platform/fs/ProfileText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nFs::ProfileText;

struct ReadCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // null: missing
};

TEST(ProfileTextTest, FindsValuesAsTheProfileCallsDo) {
    const ReadCase cases[] = {
        {"[DISPLAY]\r\nVSYNC=On\r\n", "display", "vsync", "On"},
        {"  [ Display ]  \n\tvsync =  \"quoted  value\"  \n", "DISPLAY", "VSYNC", "quoted  value"},
        {"[A]\nk='single'\n", "A", "k", "single"},
        {"[A]\nk=\"unbalanced\n", "A", "k", "\"unbalanced"},
        {"[A]\nk=\"mixed'\n", "A", "k", "\"mixed'"},
        {"[A]\nk=\"\"twice\"\"\n", "A", "k", "\"twice\""},
        {"[A]\nk=\"\n", "A", "k", "\""},
        {"[A]\nk=\n", "A", "k", ""},
        {"[A]\nk=a=b\n", "A", "k", "a=b"},
        {"k=outside\n[A]\n", "A", "k", nullptr},
        {"[B]\nk=1\n", "A", "k", nullptr},
        {"[A]\n;k=comment\n", "A", "k", nullptr},
        {"[A]\nk\n", "A", "k", nullptr},
        {"[A]\nk=first\nK=second\n", "A", "k", "first"},
        {"[A]\nx=1\n[B]\ny=2\n[a]\nz=3", "A", "z", "3"},
        {"[GAME\nk=open bracket\n", "GAME", "k", "open bracket"},
        {"[\x95\x5D]\nk=trail bracket\n", "\x95\x5D", "k", "trail bracket"},
        {"[A]\n\x83\x41=kana\n", "A", "\x83\x61", nullptr},
        {"[A]\n\x83\x41=kana\n", "A", "\x83\x41", "kana"},
        {"", "A", "k", nullptr},
    };
    for (const ReadCase& c : cases) {
        const ProfileText profile(c.text);
        std::string_view value;
        const bool found = profile.find(c.section, c.key, &value);
        SCOPED_TRACE(c.text);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(value, c.expected);
        }
    }
}

struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;  // null: delete
    const char* after;
};

TEST(ProfileTextTest, WritesTouchOnlyTheirOwnLine) {
    const WriteCase cases[] = {
        // replaced in place; comments, blank lines, odd spacing and other bytes kept
        {"; comment \t\r\n[Window]\r\n  MainX = 5 \r\nMainY=7  \r\n\r\n[Other]\r\nk=\x95\x5C",
         "window", "MAINX", "-8",
         "; comment \t\r\n[Window]\r\nMAINX=-8\r\nMainY=7  \r\n\r\n[Other]\r\nk=\x95\x5C"},
        // new key after the section's last line, before the blank line
        {"[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n"},
        {"[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        // new section at the end, in the file's own line ending
        {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"[A]\nx=1", "S", "k", "v", "[A]\nx=1\n[S]\nk=v\n"},
        {"[A]\r\n", "S", "k", "", "[A]\r\n[S]\r\nk=\r\n"},
        // deleting
        {"[A]\r\nx=1\r\ny=2\r\n", "A", "X", nullptr, "[A]\r\ny=2\r\n"},
        {"[A]\r\nx=1\r\n", "A", "z", nullptr, "[A]\r\nx=1\r\n"},
        {"[A]\r\nx=1\r\n", "B", "x", nullptr, "[A]\r\nx=1\r\n"},
        // a comment that looks like the key is no key
        {"[A]\n;x=old\n", "A", "x", "new", "[A]\n;x=old\nx=new\n"},
    };
    for (const WriteCase& c : cases) {
        ProfileText profile(c.before);
        profile.write(c.section, c.key, c.value);
        EXPECT_EQ(profile.text(), c.after) << c.before;
    }
}

TEST(ProfileTextTest, RefusesNamesAndValuesThatWouldMakeLinesOfTheirOwn) {
    const struct {
        const char* name;
        bool section, key;
    } names[] = {
        {"GAME", true, true},
        {"SMAA Quality", true, true},
        {"\x95\x5C", true, true},       // a trail byte that looks like a backslash
        {"\x95\x5D", true, true},       // ... and like a closing bracket
        {"", false, false},
        {" x", false, false},
        {"x\t", false, false},
        {"a\rb", false, false},
        {"a\nb", false, false},
        {"[DISPLAY", false, false},
        {"x]", false, false},
        {"\x95", false, false},         // a lead byte without its trail byte
        {"\x95\n", false, false},
        {"a=b", true, false},
        {";a", true, false},
    };
    for (const auto& n : names) {
        EXPECT_EQ(ProfileText::isValidSection(n.name), n.section) << n.name;
        EXPECT_EQ(ProfileText::isValidKey(n.name), n.key) << n.name;
    }
    EXPECT_TRUE(ProfileText::isValidValue(""));
    EXPECT_TRUE(ProfileText::isValidValue("[x] = y;"));
    EXPECT_FALSE(ProfileText::isValidValue("Pad\r\n[DISPLAY]\r\nVSYNC=1"));
    EXPECT_FALSE(ProfileText::isValidValue("a\rb"));
    EXPECT_FALSE(ProfileText::isValidValue("a\nb"));
}

TEST(ProfileTextTest, CutsOnlyBetweenCharacters) {
    EXPECT_EQ(ProfileText::cutLength("abc", 2), 2u);
    EXPECT_EQ(ProfileText::cutLength("abc", 9), 3u);
    EXPECT_EQ(ProfileText::cutLength("a\x95\x5C", 2), 1u);
    EXPECT_EQ(ProfileText::cutLength("\x95\x5C\x95\x5C", 3), 2u);
    EXPECT_EQ(ProfileText::cutLength("ab\x95", 3), 3u);  // a stray lead byte at the end is one byte
}

}  // namespace
