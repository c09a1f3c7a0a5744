#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/main/sApp.h"
#include "platform/ScratchDir.h"

namespace {

std::vector<std::string> arguments() {
    std::vector<std::string> list;
    for (s32 i = 0; i < sApp::mArgc; ++i) list.emplace_back(sApp::mpArgv[i]);
    EXPECT_EQ(sApp::mpArgv != nullptr ? sApp::mpArgv[sApp::mArgc] : nullptr, nullptr);
    return list;
}

std::vector<std::string> split(const std::string& text) {
    sApp::parseCommandLine(text.c_str());
    return arguments();
}

struct SplitCase {
    std::string mText;
    std::vector<std::string> mArguments;
};

class sAppCommandLineTest : public ::testing::Test {
protected:
    void TearDown() override { sApp::freeArguments(); }
};

TEST_F(sAppCommandLineTest, SplitsAtBlanksOutsideQuotesAndDropsEnclosingQuotes) {
    const SplitCase cases[] = {
        {"game.exe -window \"C:\\my dir\\x\" /MultiDisplay", {"game.exe", "-window", "C:\\my dir\\x", "/MultiDisplay"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"", {}},
        {" \t ", {}},
        // Quotes inside an argument stay; only a pair enclosing it goes.
        {"a\"b c\"d", {"a\"b c\"d"}},
        {"\"\"", {""}},
        {"\"", {"\""}},
        // An unclosed quote runs to the end of the text.
        {"x \"open quote", {"x", "\"open quote"}},
        // The trail byte 0x20 of a double-byte character ends nothing; 0x81 0x40 is one character.
        {"\x81\x20x y", {"\x81\x20x", "y"}},
        {"\x81\x40\x81\x40 z", {"\x81\x40\x81\x40", "z"}},
        // A lead byte at the very end is kept alone.
        {"a \x81", {"a", "\x81"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(split(c.mText), c.mArguments) << c.mText;
    }
}

TEST_F(sAppCommandLineTest, AResponseFilesFirstLineStandsInForItsName) {
    ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::ofstream(dir.host("args.txt")) << "-one \"two three\"\r\nignored line\n";
    std::ofstream(dir.host("sjis.txt"), std::ios::binary) << "\x81\x0a" "b\nnext";
    std::ofstream(dir.host("empty.txt")) << "";

    const SplitCase cases[] = {
        {"@args.txt -rest", {"-one", "two three", "-rest"}},
        {"  @\"args.txt\" x", {"-one", "two three", "x"}},
        {"@args.txt", {"-one", "two three"}},
        // 0x0A after a lead byte is its trail byte, not the line's end.
        {"@sjis.txt", {"\x81\x0a" "b"}},
        {"@empty.txt a", {"a"}},
        // An unreadable file adds nothing; the rest is still split.
        {"@missing.txt -rest \"q r\"", {"-rest", "q r"}},
        {"@ a", {"a"}},
        {"@" + std::string(400, 'n') + " tail", {"tail"}},
        // Only a line that starts with '@' names a file.
        {"x @args.txt", {"x", "@args.txt"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(split(c.mText), c.mArguments) << c.mText;
    }
}

TEST_F(sAppCommandLineTest, ResponseFilesAreReadOnlyUpToTheLimit) {
    ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::ofstream(dir.host("big.txt")) << std::string(sApp::RESPONSE_FILE_LIMIT - 1, 'a') << "bc";
    EXPECT_EQ(split("@big.txt z"), (std::vector<std::string>{std::string(sApp::RESPONSE_FILE_LIMIT - 1, 'a') + "b", "z"}));
}

TEST_F(sAppCommandLineTest, ANewLineReplacesTheList) {
    split("a b c");
    EXPECT_EQ(split("d"), (std::vector<std::string>{"d"}));
    sApp::freeArguments();
    EXPECT_EQ(sApp::mArgc, 0);
    EXPECT_EQ(sApp::mpArgv, nullptr);
}

}  // namespace
