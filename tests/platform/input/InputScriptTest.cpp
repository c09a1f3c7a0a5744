// The keyboard script of unattended runs: which lines become presses, and
// how playing it presses a frame's keys and releases them in the next.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ScratchDir.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"
#include "platform/input/VirtualKeys.h"

namespace {

using nInput::InputScript;

u8 scanOf(u8 virtualKey) {
    for (const nInput::ScanPair& pair : nInput::kScanPairs)
        if (pair.mVirtualKey == virtualKey) return pair.mScanCode;
    return 0;
}

TEST(InputScriptTest, KeyNamesAndVirtualKeysGiveTheirScanCodes) {
    const std::pair<const char*, u8> cases[] = {
        {"Enter", 0x1C}, {"Space", 0x39}, {"Escape", 0x01}, {"Z", 0x2C}, {"W", 0x11}, {"A", 0x1E},
        {"G", 0x22},     {"Up", scanOf(nInput::VK_UP)},      {"vk:0x26", scanOf(nInput::VK_UP)},
        {"vk:0x0D", 0x1C}, {"enter", 0}, {"vk:0x", 0}, {"vk:0x123", 0}, {"vk:0xZZ", 0}, {"", 0}, {"Shift", 0}};
    for (const auto& [name, scan] : cases) EXPECT_EQ(InputScript::scanCodeOfName(name), scan) << name;
}

TEST(InputScriptTest, MalformedUnknownAndOutOfOrderLinesAreRefusedByLine) {
    InputScript script;
    const std::string overlong = "9 Enter" + std::string(InputScript::MAX_LINE_BYTES, ' ');
    script.parse("# comment only\n"
                 "3 Enter   # the decide key\r\n"
                 "\n"
                 "3 Space\n"
                 "2 Z\n"
                 "4 Blink\n"
                 "0 Enter\n"
                 "-5 Enter\n"
                 "4x Enter\n"
                 "99999999999 Enter\n"
                 "2147483648 Enter\n" +
                 overlong + "\n" +
                 "5\n"
                 "5 Pointer 10\n"
                 "5 Pointer -1 10\n"
                 "5 Pointer 10 32768\n"
                 "5 Pointer 10 20 30\n"
                 "5 Pointer x 20\n"
                 "5 Press Thumb\n"
                 "5 Release\n"
                 "5 Press left\n"
                 "7 vk:0x26\n"
                 "7 Pointer 0 32767\n"
                 "8 Press Middle\n"
                 "2147483647 D");
    const auto& presses = script.presses();
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].mFrame, 3u);
    EXPECT_EQ(presses[0].mScanCode, 0x1C);
    EXPECT_EQ(presses[1].mFrame, 3u);
    EXPECT_EQ(presses[1].mScanCode, 0x39);
    EXPECT_EQ(presses[2].mFrame, 7u);
    EXPECT_EQ(presses[3].mFrame, InputScript::MAX_FRAME);
    ASSERT_EQ(script.pointerSteps().size(), 2u);
    EXPECT_EQ(script.pointerSteps()[0].mY, 32767);
    EXPECT_EQ(script.pointerSteps()[1].mButton, 2u);
    const std::vector<std::string> expected = {
        "line 5: frame 2 comes before frame 3 of a line before",
        "line 6: unknown key \"Blink\"",
        "line 7: the frame \"0\" is not a number from 1 to 2147483647",
        "line 8: the frame \"-5\" is not a number from 1 to 2147483647",
        "line 9: the frame \"4x\" is not a number from 1 to 2147483647",
        "line 10: the frame \"99999999999\" is not a number from 1 to 2147483647",
        "line 11: the frame \"2147483648\" is not a number from 1 to 2147483647",
        "line 12: longer than 256 bytes",
        "line 13: no event after the frame",
        "line 14: \"Pointer\" takes X and Y, each a number from 0 to 32767",
        "line 15: \"Pointer\" takes X and Y, each a number from 0 to 32767",
        "line 16: \"Pointer\" takes X and Y, each a number from 0 to 32767",
        "line 17: \"Pointer\" takes X and Y, each a number from 0 to 32767",
        "line 18: \"Pointer\" takes X and Y, each a number from 0 to 32767",
        "line 19: unknown button \"Thumb\" (Left, Right or Middle)",
        "line 20: unknown button \"\" (Left, Right or Middle)",
        "line 21: unknown button \"left\" (Left, Right or Middle)"};
    EXPECT_EQ(script.errors(), expected);
    EXPECT_EQ(script.refusedLines(), expected.size());
}

TEST(InputScriptTest, NoMoreLinesThanTheBoundAreRead) {
    std::string text;
    for (size_t i = 0; i < InputScript::MAX_LINES + 10; ++i) text += "1 Enter\n";
    InputScript script;
    script.parse(text);
    EXPECT_EQ(script.presses().size(), InputScript::MAX_LINES);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"line 65537: beyond 65536 lines, the rest is not read"});
    // Refusals past the kept messages are still counted.
    std::string badLines;
    for (size_t i = 0; i < InputScript::MAX_ERRORS + 5; ++i) badLines += "x\n";
    InputScript bad;
    bad.parse(badLines);
    EXPECT_EQ(bad.errors().size(), InputScript::MAX_ERRORS);
    EXPECT_EQ(bad.refusedLines(), InputScript::MAX_ERRORS + 5);
}

TEST(InputScriptTest, AFramesKeysArePressedThenReleasedInTheNext) {
    InputScript script;
    script.parse("2 Enter\n2 Z\n4 Enter\n");
    nInput::InputState state;
    ASSERT_EQ(state.acquire(nInput::DeviceKind::Keyboard), nInput::Result::Ok);
    const auto down = [&](u8 scan) {
        u8 keys[256];
        state.keyboardState(keys);
        return keys[scan] != 0;
    };
    const bool expected[][2] = {{false, false}, {true, true}, {false, false}, {true, false}, {false, false}};
    for (u32 frame = 1; frame <= 5; ++frame) {
        script.apply(frame, state);
        EXPECT_EQ(down(0x1C), expected[frame - 1][0]) << "frame " << frame;
        EXPECT_EQ(down(0x2C), expected[frame - 1][1]) << "frame " << frame;
    }
}

// A button stays down from its press to its release, over the frames
// between; the cursor moves reach the placer in their frames.
TEST(InputScriptTest, PointerMovesArePlacedAndButtonsHeldUntilReleased) {
    InputScript script;
    script.parse("2 Pointer 640 360\n3 Press Left\n3 Press Right\n4 Pointer 700 300\n5 Release Left\n6 Release Right\n");
    nInput::InputState state;
    ASSERT_EQ(state.acquire(nInput::DeviceKind::Mouse), nInput::Result::Ok);
    std::vector<std::array<s32, 3>> placed;  // frame, x, y
    const bool expected[][2] = {{false, false}, {false, false}, {true, true}, {true, true}, {false, true}, {false, false}};
    for (u32 frame = 1; frame <= 6; ++frame) {
        script.apply(frame, state, [&](s32 x, s32 y) { placed.push_back({s32(frame), x, y}); });
        nInput::MouseState mouse;
        ASSERT_EQ(state.mouseState(&mouse), nInput::Result::Ok);
        EXPECT_EQ(mouse.mButtons[0] != 0, expected[frame - 1][0]) << "frame " << frame;
        EXPECT_EQ(mouse.mButtons[1] != 0, expected[frame - 1][1]) << "frame " << frame;
    }
    EXPECT_EQ(placed, (std::vector<std::array<s32, 3>>{{2, 640, 360}, {4, 700, 300}}));
    // Without a placer the moves are passed over and the buttons still play.
    InputScript again;
    again.parse("1 Pointer 5 5\n1 Press Left\n");
    nInput::InputState other;
    ASSERT_EQ(other.acquire(nInput::DeviceKind::Mouse), nInput::Result::Ok);
    again.apply(1, other);
    nInput::MouseState mouse;
    ASSERT_EQ(other.mouseState(&mouse), nInput::Result::Ok);
    EXPECT_NE(mouse.mButtons[0], 0);
}

TEST(InputScriptTest, AFileIsReadAndAMissingOneRefused) {
    ScratchDir dir;
    const std::string path = dir.path() + "/script.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("5 Space\n6 F\n", file);
    std::fclose(file);
    InputScript script;
    EXPECT_TRUE(script.load(path.c_str()));
    EXPECT_EQ(script.presses().size(), 2u);
    InputScript missing;
    EXPECT_FALSE(missing.load((dir.path() + "/none.txt").c_str()));
    EXPECT_FALSE(missing.load(nullptr));
}

}  // namespace
