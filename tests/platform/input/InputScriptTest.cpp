// The keyboard script of unattended runs: which lines become presses, and
// how playing it presses a frame's keys and releases them in the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

TEST(InputScriptTest, MalformedUnknownAndOutOfOrderLinesAreSkipped) {
    InputScript script;
    const std::string overlong = "9 Enter" + std::string(InputScript::MAX_LINE_BYTES, ' ');
    script.parse("# comment only\n"
                 "3 Enter   # the decide key\r\n"
                 "\n"
                 "3 Space\n"
                 "2 Z\n"              // earlier than the line before
                 "4 Blink\n"          // no such key
                 "0 Enter\n"          // frames count from 1
                 "-5 Enter\n"
                 "4x Enter\n"
                 "99999999999 Enter\n"  // beyond 32 bits
                 "2147483648 Enter\n" +
                 overlong + "\n" +
                 "7 vk:0x26\n"
                 "2147483647 D");
    const auto& presses = script.presses();
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].mFrame, 3u);
    EXPECT_EQ(presses[0].mScanCode, 0x1C);
    EXPECT_EQ(presses[1].mFrame, 3u);
    EXPECT_EQ(presses[1].mScanCode, 0x39);
    EXPECT_EQ(presses[2].mFrame, 7u);
    EXPECT_EQ(presses[3].mFrame, InputScript::MAX_FRAME);
}

TEST(InputScriptTest, NoMoreLinesThanTheBoundAreRead) {
    std::string text;
    for (size_t i = 0; i < InputScript::MAX_LINES + 10; ++i) text += "1 Enter\n";
    InputScript script;
    script.parse(text);
    EXPECT_EQ(script.presses().size(), InputScript::MAX_LINES);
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
