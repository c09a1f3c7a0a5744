#include "core/text/KxString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/support/RecordingAllocator.h"

namespace {

// Every string buffer of a test comes from its own recording allocator.
class KxStringTest : public ::testing::Test {
protected:
    KxStringTest() : mpSaved(kxStringAllocator) { kxStringAllocator = &mStrings; }
    ~KxStringTest() override { kxStringAllocator = mpSaved; }

    s32 countOf(const KxString& string) const { return string.buffer()->mRefCount.load(); }

    cRecordingAllocator mStrings;

private:
    KxAllocator* mpSaved;
};

}  // namespace

TEST_F(KxStringTest, EmptyAndNullTextGiveTheNullHandle) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        KxString string(text);
        EXPECT_EQ(string.buffer(), nullptr);
        EXPECT_TRUE(string.isEmpty());
        EXPECT_STREQ(string.text(), "");
        EXPECT_EQ(string.length(), 0u);
    }
    EXPECT_EQ(KxString("abc", 0).buffer(), nullptr);
    EXPECT_EQ(mStrings.mAllocs, 0u);
}

TEST_F(KxStringTest, ABufferHoldsCountLengthTextAndNul) {
    {
        KxString string("Kx\x82\xa0");  // Shift-JIS passes through
        ASSERT_NE(string.buffer(), nullptr);
        EXPECT_EQ(mStrings.mAllocs, 1u);
        EXPECT_EQ(mStrings.mLastSize, 4u + 12u);
        EXPECT_EQ(mStrings.mLastAlignment, 16u);
        EXPECT_EQ(static_cast<const void*>(string.buffer()), mStrings.mpLastBlock);
        EXPECT_EQ(countOf(string), 1);
        EXPECT_EQ(string.length(), 4u);
        EXPECT_EQ(static_cast<const void*>(string.text()), reinterpret_cast<const char*>(string.buffer()) + 8);
        EXPECT_EQ(string.text()[4], '\0');
    }
    EXPECT_EQ(mStrings.mFrees, 1u);
    EXPECT_EQ(mStrings.mLastFreed, mStrings.mpLastBlock);

    // A counted text stops at a NUL.
    EXPECT_STREQ(KxString("ab\0cd", 5).text(), "ab");
    EXPECT_EQ(KxString("abcdef", 3).length(), 3u);
}

TEST_F(KxStringTest, CopiesShareTheBufferAndTheLastReleaseFreesIt) {
    KxString first("shared");
    {
        KxString second(first);
        KxString third;
        third = second;
        EXPECT_EQ(second.buffer(), first.buffer());
        EXPECT_EQ(third.buffer(), first.buffer());
        EXPECT_EQ(countOf(first), 3);
        const KxString& alias = third;
        third = alias;  // assigning a handle to itself keeps the buffer
        EXPECT_EQ(countOf(first), 3);
        KxString moved(std::move(second));
        EXPECT_EQ(countOf(first), 3);
    }
    EXPECT_EQ(countOf(first), 1);
    EXPECT_EQ(mStrings.mFrees, 0u);
    first.release();
    EXPECT_EQ(first.buffer(), nullptr);
    EXPECT_EQ(mStrings.mFrees, 1u);
    EXPECT_EQ(mStrings.mAllocs, 1u);
}

TEST_F(KxStringTest, AssignIgnoresItsOwnTextAndCopiesAnyOther) {
    KxString string("text");
    const KxStringBuffer* before = string.buffer();
    string.assign(string.text());
    EXPECT_EQ(string.buffer(), before);
    EXPECT_EQ(mStrings.mAllocs, 1u);
    EXPECT_EQ(mStrings.mFrees, 0u);

    KxString null;
    null.assign(null.text());  // the static empty text
    EXPECT_EQ(mStrings.mAllocs, 1u);

    const std::string equal = "text";
    string.assign(equal.c_str());
    EXPECT_NE(string.buffer(), before);
    EXPECT_STREQ(string.text(), "text");
    EXPECT_EQ(mStrings.mAllocs, 2u);
    EXPECT_EQ(mStrings.mFrees, 1u);

    // A pointer into the handle's own text is copied before the buffer goes.
    string.assign(string.text() + 2);
    EXPECT_STREQ(string.text(), "xt");
    string = "";
    EXPECT_EQ(string.buffer(), nullptr);
}

TEST_F(KxStringTest, AppendBuildsAFreshBuffer) {
    KxString string("ab");
    const KxStringBuffer* before = string.buffer();
    string.append(nullptr);
    string.append("");
    EXPECT_EQ(string.buffer(), before);
    EXPECT_EQ(mStrings.mAllocs, 1u);

    KxString copy(string);
    copy.append("cd");
    EXPECT_STREQ(string.text(), "ab");
    EXPECT_STREQ(copy.text(), "abcd");
    EXPECT_EQ(copy.length(), 4u);
    EXPECT_EQ(countOf(string), 1);

    // Even the only owner gets a new buffer.
    const KxStringBuffer* sole = copy.buffer();
    copy.append("e");
    EXPECT_NE(copy.buffer(), sole);
    EXPECT_EQ(countOf(copy), 1);

    copy.append(copy.text());  // its own text
    EXPECT_STREQ(copy.text(), "abcdeabcde");

    KxString null;
    null.append("x");
    EXPECT_STREQ(null.text(), "x");
    EXPECT_EQ(countOf(null), 1);
}

TEST_F(KxStringTest, ConcatAndCompareWorkOnBuffers) {
    KxString left("left");
    KxString right("right");
    KxString joined = KxString::adopt(kxStringConcat(left.buffer(), right.buffer()));
    EXPECT_STREQ(joined.text(), "leftright");
    EXPECT_EQ(joined.length(), 9u);
    EXPECT_EQ(countOf(joined), 1);
    EXPECT_EQ(countOf(left), 1);

    struct Case {
        const char* a;
        const char* b;
        s32 result;
    };
    for (const Case& c : {Case{"abc", "abc", 0}, Case{"abd", "abc", 1}, Case{"abc", "abz", 'c' - 'z'},
                          Case{"\xff", "\x01", 0xfe}, Case{"a", "ab", 0}, Case{"ab", "a", 'b'}}) {
        EXPECT_EQ(kxStringCompare(KxString(c.a).buffer(), KxString(c.b).buffer()), c.result) << c.a << " " << c.b;
    }
}

TEST_F(KxStringTest, OrderingPutsNullThenShorterThenBytes) {
    const KxString null;
    struct Case {
        KxString a;
        KxString b;
    };
    // Each pair in strict order.
    const Case ordered[] = {{null, "a"}, {"b", "aa"}, {"ab", "ac"}, {"a", "\x80"}, {"zz", "aaa"}};
    for (const Case& c : ordered) {
        EXPECT_TRUE(c.a < c.b) << c.a.text() << " < " << c.b.text();
        EXPECT_FALSE(c.b < c.a) << c.b.text() << " < " << c.a.text();
        EXPECT_FALSE(c.a == c.b);
    }
    const KxString one("same");
    const KxString shared(one);
    const KxString other("same");
    EXPECT_FALSE(one < shared);
    EXPECT_FALSE(one < other);
    EXPECT_FALSE(other < one);
    EXPECT_TRUE(one == other);
    EXPECT_FALSE(null < KxString());
    EXPECT_TRUE(null == KxString(""));
}

TEST_F(KxStringTest, FormatGoesThroughATemporaryBlockAndCutsAt1023) {
    cRecordingAllocator temporary;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);

    KxString string;
    string.format("%s-%d", "n", 7);
    EXPECT_STREQ(string.text(), "n-7");
    EXPECT_EQ(temporary.mAllocs, 1u);
    EXPECT_EQ(temporary.mLastSize, 1024u);
    EXPECT_EQ(temporary.mLastAlignment, 16u);
    EXPECT_EQ(temporary.mFrees, 1u);

    const std::string longText(2000, 'x');
    string.format("%s", longText.c_str());
    EXPECT_EQ(string.length(), 1023u);
    EXPECT_EQ(std::string(string.text()), longText.substr(0, 1023));

    string.format("<%s>", string.text() + 1020);  // arguments may point into the old text
    EXPECT_STREQ(string.text(), "<xxx>");

    string.format("%s", "");
    EXPECT_EQ(string.buffer(), nullptr);
    EXPECT_EQ(temporary.mFrees, temporary.mAllocs);

    // No temporary block: the result is empty.
    temporary.mRefuse = true;
    string = "kept?";
    string.format("%d", 1);
    EXPECT_EQ(string.buffer(), nullptr);
}

TEST(KxFindTextNoCase, MatchesAsciiWithoutCaseAndHighBytesExactly) {
    const char* hello = "Hello World";
    EXPECT_EQ(kxFindTextNoCase(hello, "WORLD"), hello + 6);

    struct Case {
        const char* text;
        const char* needle;
        int offset;  // -1: no match
    };
    const Case cases[] = {
        {"Hello World", "hello", 0},  {"Hello World", "o w", 4},    {"Hello World", "D", 10},
        {"Hello World", "worlds", -1}, {"abcab", "AB", 0},          {"aab", "AB", 1},
        {"\xe9", "\xc9", -1},          {"x\xe9y", "\xe9Y", 1},      {"[]", "{}", -1},
        {"", "a", -1},                 {"abc", "", -1},
    };
    for (const Case& c : cases) {
        const char* found = kxFindTextNoCase(c.text, c.needle);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.text), c.offset) << c.text << " / " << c.needle;
    }
    EXPECT_EQ(kxFindTextNoCase(nullptr, "a"), nullptr);
    EXPECT_EQ(kxFindTextNoCase("a", nullptr), nullptr);
}

TEST(KxEqualsNoCase, FoldsAsciiLettersOnlyAndNeedsBothTexts) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Ultra", "ULTRA", true}, {"on", "On", true},   {"", "", true},          {"ab", "abc", false},
        {"abc", "ab", false},     {"[", "{", false},    {"\xe9", "\xc9", false}, {"x\xe9", "X\xe9", true},
    };
    for (const Case& c : cases) EXPECT_EQ(kxEqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_FALSE(kxEqualsNoCase(nullptr, ""));
    EXPECT_FALSE(kxEqualsNoCase("", nullptr));
}

TEST_F(KxStringTest, SharedBuffersSurviveCopiesOnManyThreads) {
    KxString source("shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&source] {
            std::vector<KxString> copies;
            for (int round = 0; round < 2000; ++round) {
                copies.emplace_back(source);
                if (copies.size() > 16) {
                    copies.clear();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(countOf(source), 1);
    EXPECT_EQ(mStrings.mFrees, 0u);
    source.release();
    EXPECT_EQ(mStrings.mFrees, 1u);
}

namespace {

// Run in a child process: the teardown deletes every heap of the process.
bool stringsOutliveTheTeardown() {
    auto* heap = static_cast<KxAllocator*>(KxDefaultAllocator::DTI.newInstance());
    kxStringAllocator = heap;
    KxString survivor("made from the heap");
    kxAllocatorShutdown();
    const bool retired = kxStringAllocator != heap && kxStringAllocator != nullptr;
    survivor.release();  // the heap is gone: nothing is freed
    const KxString late("made after the teardown");
    return retired && std::string(late.text()) == "made after the teardown";
}

}  // namespace

TEST(KxStringAllocator, DoesNotOutliveTheHeapsItPointsAt) {
    EXPECT_EQ(kxStringAllocator, &kxStaticDefaultAllocator);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(stringsOutliveTheTeardown() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
