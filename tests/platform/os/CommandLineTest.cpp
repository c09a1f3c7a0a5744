#include "platform/os/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct JoinCase {
    std::vector<const char*> mArguments;
    std::string mExpected;
};

TEST(CommandLineTest, JoinsArgumentsQuotingThoseWithBlanksTabsOrNothing) {
    const JoinCase cases[] = {
        {{"game.exe", "-window", "C:\\my dir\\x", "/MultiDisplay"}, "game.exe -window \"C:\\my dir\\x\" /MultiDisplay"},
        {{"kx", "a\tb"}, "kx \"a\tb\""},
        {{"kx", ""}, "kx \"\""},
        {{"kx"}, "kx"},
        {{}, ""},
        // UTF-8 text becomes Shift-JIS: U+3042 is 0x82 0xA0.
        {{"kx", "\xE3\x81\x82"}, "kx \x82\xA0"},
        // Bytes that are not UTF-8 stay as they are.
        {{"kx", "\xFF"}, "kx \xFF"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(nOs::joinCommandLine(static_cast<int>(c.mArguments.size()), c.mArguments.data()), c.mExpected);
    }
}

TEST(CommandLineTest, KeepsTheTextSetOnce) {
    const char* arguments[] = {"kx", "--frames", "3"};
    nOs::setCommandLine(3, arguments);
    EXPECT_STREQ(nOs::commandLine(), "kx --frames 3");
}

}  // namespace
