#include "platform/win/Clipboard.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr u32 kText = 1;
constexpr u32 kUnicodeText = 13;

std::string textOf(nWin::Clipboard& clipboard, u32 format) {
    u32 length = 99;
    const char* text = clipboard.get(format, &length);
    if (!text) return "<none>";
    EXPECT_EQ(text[length], '\0');
    return std::string(text, length);
}

TEST(ClipboardTest, KeepsTheLastTextOfEachFormatAcrossOpenings) {
    nWin::Clipboard clipboard;
    ASSERT_TRUE(clipboard.open());
    EXPECT_TRUE(clipboard.empty());
    EXPECT_TRUE(clipboard.set(kText, "first", 5));
    EXPECT_TRUE(clipboard.set(kText, "hello", 5));
    EXPECT_TRUE(clipboard.set(kUnicodeText, "w\0i", 3));
    clipboard.close();

    ASSERT_TRUE(clipboard.open());
    EXPECT_EQ(textOf(clipboard, kText), "hello");
    EXPECT_EQ(textOf(clipboard, kUnicodeText), std::string("w\0i", 3));
    EXPECT_EQ(textOf(clipboard, 7), "<none>");
    EXPECT_TRUE(clipboard.set(kText, "", 0));
    EXPECT_EQ(textOf(clipboard, kText), "");
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(textOf(clipboard, kText), "<none>");
    EXPECT_EQ(textOf(clipboard, kUnicodeText), "<none>");
    clipboard.close();
}

TEST(ClipboardTest, RefusesEverythingWhileNotOpenAndBadArguments) {
    nWin::Clipboard clipboard;
    u32 length = 5;
    EXPECT_FALSE(clipboard.empty());
    EXPECT_FALSE(clipboard.set(kText, "x", 1));
    EXPECT_EQ(clipboard.get(kText, &length), nullptr);
    EXPECT_EQ(length, 0u);

    ASSERT_TRUE(clipboard.open());
    EXPECT_FALSE(clipboard.set(0, "x", 1));
    EXPECT_FALSE(clipboard.set(kText, nullptr, 4));
    EXPECT_EQ(clipboard.get(kText, nullptr), nullptr);
    clipboard.close();
    clipboard.close();
    EXPECT_FALSE(clipboard.isOpenHere());
}

// The reader keeps its pointer until close even if it replaces the text
// meanwhile; the sanitiser build turns a freed block into a failure here.
TEST(ClipboardTest, TextReadStaysValidUntilClose) {
    nWin::Clipboard clipboard;
    ASSERT_TRUE(clipboard.open());
    ASSERT_TRUE(clipboard.set(kText, "kept", 4));
    const char* text = clipboard.get(kText, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(clipboard.set(kText, "new", 3));
    ASSERT_TRUE(clipboard.empty());
    EXPECT_STREQ(text, "kept");
    clipboard.close();
}

TEST(ClipboardTest, OneThreadAtATime) {
    nWin::Clipboard clipboard;
    ASSERT_TRUE(clipboard.open());
    EXPECT_TRUE(clipboard.open());  // again from the owner

    std::atomic<bool> tried{false}, refused{false}, waited{false};
    std::thread other([&] {
        refused = !clipboard.open(0);
        tried = true;
        waited = clipboard.open(60000);
        if (waited) clipboard.close();
    });
    while (!tried) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clipboard.close();
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(waited);
}

// Each thread writes and reads back its own text while it has the clipboard
// open; no other thread may slip in between.
TEST(ClipboardTest, OpeningExcludesOtherThreads) {
    nWin::Clipboard clipboard;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::string mine = "thread " + std::to_string(t);
            for (int i = 0; i < 500; ++i) {
                if (!clipboard.open(60000)) {
                    ++mismatches;
                    continue;
                }
                clipboard.empty();
                clipboard.set(kText, mine.data(), u32(mine.size()));
                std::this_thread::yield();
                const char* text = clipboard.get(kText, nullptr);
                if (!text || mine != text) ++mismatches;
                clipboard.close();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(ClipboardTest, OneProcessClipboard) {
    EXPECT_EQ(&nWin::Clipboard::process(), &nWin::Clipboard::process());
}

}  // namespace
