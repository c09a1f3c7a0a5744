// The message resource: the label checksums, generated sets loaded and
// looked up by index and label, saved back byte for byte, and damaged files
// refused.
#include "gui/message/rGUIMessage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/support/TextTestSupport.h"

namespace {

using namespace nGuiTextFixture;
using LoadedMessages = LoadedResource<rGUIMessage>;

template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Offsets in a file of `set`: the label records, the buckets, the label text.
size_t recordsAt(const MessageSet& set) { return 40 + set.name.size() + 1; }
size_t bucketsAt(const MessageSet& set) { return recordsAt(set) + 32 * set.labels.size(); }

MessageSet threeLabels() {
    MessageSet set;
    set.name = "test";
    set.messages = {"first", "", "DUMMY ", "last"};
    set.labels = {{"TITLE", 0}, {"EMPTY", 1}, {"BLANK", 2}};
    return set;
}

TEST(rGUIMessageTest, LabelChecksumsAreThreeChainedCrcs) {
    const rGUIMessage::Checksums sums = rGUIMessage::computeChecksums("TITLE");
    EXPECT_EQ(sums.c1, 0x239D4524u);
    EXPECT_EQ(sums.c1 & 0xFF, 36u);
    EXPECT_EQ(sums.c2, 0xC9A930CFu);
    EXPECT_EQ(sums.c3, 0x4DBFC085u);
    const Checksums fixture = labelChecksums("TITLE");
    EXPECT_EQ(fixture.c2, sums.c2);
    EXPECT_EQ(fixture.c3, sums.c3);
}

TEST(rGUIMessageTest, MessagesAreFoundByIndexAndLabelAndSavedBackAsRead) {
    const MessageSet set = threeLabels();
    LoadedMessages messages(writeGmd(set));
    ASSERT_TRUE(messages.ok);
    EXPECT_EQ(messages->getMessageCount(), 4u);
    EXPECT_STREQ(messages->getName(), "test");
    EXPECT_STREQ(messages->getMessage(0), "first");
    EXPECT_STREQ(messages->getMessage(1), "") << "two zeros in a row: an empty message";
    EXPECT_STREQ(messages->getMessage(3), "last");
    EXPECT_STREQ(messages->getMessage(4), "") << "past the table";
    EXPECT_STREQ(messages->getMessage(0xFFFFFFFFu), "");
    EXPECT_EQ(messages->getMessageIndex("TITLE"), 0);
    EXPECT_EQ(messages->getMessageIndex("BLANK"), 2);
    EXPECT_EQ(messages->getMessageIndex("NONE"), -1);
    EXPECT_EQ(messages->findLabel(nullptr), nullptr);
    const rGUIMessage::Label* title = messages->findLabel("TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->mpText, "TITLE");
    EXPECT_EQ(messages->getBucket(36), title);
    EXPECT_TRUE(rGUIMessage::isValidMessage(messages->getMessage(2))) << "a trailing blank is not the placeholder";
    // Record 0 is written as all ones, and save writes back what it read.
    EXPECT_EQ(messages.saved(), messages.image);
}

TEST(rGUIMessageTest, SetsWithoutLabelsOrTextsLoad) {
    MessageSet set;
    set.messages = {"only", "two"};
    LoadedMessages noLabels(writeGmd(set));
    ASSERT_TRUE(noLabels.ok);
    EXPECT_EQ(noLabels->findLabel("only"), nullptr);
    EXPECT_STREQ(noLabels->getMessage(1), "two");
    EXPECT_EQ(noLabels.saved(), noLabels.image);
    set.messages.clear();
    LoadedMessages empty(writeGmd(set));
    ASSERT_TRUE(empty.ok);
    EXPECT_STREQ(empty->getMessage(0), "");
}

// Two records with the same (c2, c3) in one chain, both marked: each label
// is told apart by its text, and a third text with the pair finds none.
TEST(rGUIMessageTest, SharedChecksumsCompareTheLabelText) {
    MessageSet set;
    set.messages = {"a", "b"};
    set.labels = {{"FIRST", 0}, {"OTHER", 1}};
    std::vector<uint8_t> bytes = writeGmd(set);
    const Checksums first = labelChecksums("FIRST");
    const size_t records = recordsAt(set);
    put<u32>(bytes, records + 0, 0x80000000u);
    put<u32>(bytes, records + 32, 0x80000001u);
    put<u32>(bytes, records + 32 + 4, first.c2);
    put<u32>(bytes, records + 32 + 8, first.c3);
    // FIRST's bucket starts at OTHER, which leads on to FIRST (record 0).
    const size_t buckets = bucketsAt(set);
    for (u32 b = 0; b < 256; ++b) put<u64>(bytes, buckets + 8 * b, 0);
    put<u64>(bytes, buckets + 8 * (first.c1 & 0xFF), 1);
    put<u64>(bytes, records + 32 + 24, ~u64{0});
    put<u64>(bytes, records + 24, 0);
    LoadedMessages messages(bytes);
    ASSERT_TRUE(messages.ok);
    EXPECT_EQ(messages->getMessageIndex("FIRST"), 0);
    EXPECT_EQ(messages.saved(), bytes);
}

TEST(rGUIMessageTest, DamagedFilesAreRefusedAndLeaveItEmpty) {
    const MessageSet set = threeLabels();
    const std::vector<uint8_t> good = writeGmd(set);
    const size_t records = recordsAt(set);
    const size_t buckets = bucketsAt(set);
    struct Case {
        const char* what;
        size_t at;
        u64 value;
        u32 width;
    };
    const u32 titleBucket = labelChecksums("TITLE").c1 & 0xFF;
    const Case cases[] = {
        {"magic", 0, 0x00444D48, 4},
        {"version", 4, 0x00010301, 4},
        {"label count past the file", 20, 0x01000000, 4},
        {"more messages than zero bytes", 24, 99, 4},
        {"label text past its block", 28, 0xFFFF, 4},
        {"message text past the file", 32, 0xFFFF, 4},
        {"name past the file", 36, 0xFFFFFF, 4},
        {"text offset outside the label block", records + 16, 4096, 8},
        {"next reference past the labels", records + 24, 3, 8},
        {"bucket reference past the labels", buckets + 8 * titleBucket, 7, 8},
        // TITLE's own next points back at it: a loop.
        {"chain loop", records + 24, ~u64{0}, 8},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.width == 4) {
            put<u32>(bytes, c.at, u32(c.value));
        } else {
            put<u64>(bytes, c.at, c.value);
        }
        LoadedMessages messages(bytes);
        EXPECT_FALSE(messages.ok) << c.what;
        EXPECT_EQ(messages->getMessageCount(), 0u) << c.what;
        EXPECT_EQ(messages->findLabel("TITLE"), nullptr) << c.what;
        EXPECT_STREQ(messages->getMessage(0), "") << c.what;
    }
    // The last message without its zero.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(LoadedMessages(cut).ok);
    // A good file after a bad one loads into the same resource.
    LoadedMessages reused(cut);
    EXPECT_TRUE(reused.load(good));
    EXPECT_EQ(reused->getMessageIndex("EMPTY"), 1);
}

TEST(rGUIMessageTest, OnlyTheExactPlaceholdersAreInvalid) {
    for (const char* text : {"Invalid Message", "DUMMY", "HARDUMMY"}) EXPECT_FALSE(rGUIMessage::isValidMessage(text)) << text;
    for (const char* text : {"DUMMY ", "dummy", "", "Invalid message", "HARDUMMY2"}) {
        EXPECT_TRUE(rGUIMessage::isValidMessage(text)) << text;
    }
}

}  // namespace
