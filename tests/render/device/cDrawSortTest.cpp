// Sorting a frame's items (branches in chunks, then the top level) and the
// per-thread contexts forked from a context and joined back.
#include <algorithm>
#include <random>
#include <vector>

#include "render/device/cDraw.h"
#include "render/support/HeadlessRender.h"

namespace {

using nDraw::SortItem;

// Items whose command pointers number them in recording order.
const void* tag(u32 n) { return reinterpret_cast<const void*>(uintptr_t(n + 1) * 16); }

std::vector<SortItem> stableSorted(std::vector<SortItem> items) {
    std::stable_sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) { return a.mKey < b.mKey; });
    return items;
}

bool sameItems(const SortItem* a, const std::vector<SortItem>& b) {
    for (size_t i = 0; i < b.size(); ++i) {
        if (a[i].mKey != b[i].mKey || a[i].mpCommand != b[i].mpCommand) return false;
    }
    return true;
}

TEST(cDrawSortTest, BranchesAreCutIntoChunksOfTheirCountOverAtMostSeven) {
    struct Case {
        u32 count;
        std::vector<u32> sizes;
    };
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {2047, {2047}},
        {2048, {1024, 1024}},
        {2501, {1250, 1250, 1}},
        {100000, {14285, 14285, 14285, 14285, 14285, 14285, 14285, 5}},
    };
    for (const Case& c : cases) {
        u32 sizes[cDraw::CHUNKS_PER_BRANCH + 1];
        const u32 planned = cDraw::planChunks(c.count, sizes);
        EXPECT_EQ(std::vector<u32>(sizes, sizes + planned), c.sizes) << c.count;
    }
}

TEST(cDrawSortTest, TheMergeSortIsStableAndComparesKeysUnsigned) {
    std::mt19937 random(7);
    for (u32 count : {0u, 1u, 2u, 3u, 5u, 8u, 17u, 64u, 1000u, 4097u}) {
        std::vector<SortItem> items(count);
        // Few distinct keys, so most keys repeat; bit 31 set on some.
        for (u32 i = 0; i < count; ++i) items[i] = SortItem{u32(random() % 6) * 0x30000000u, tag(i)};
        const std::vector<SortItem> expected = stableSorted(items);
        std::vector<SortItem> scratch(count);
        const SortItem* sorted = cDraw::mergeSortItems(items.data(), count, scratch.data());
        EXPECT_TRUE(sameItems(sorted, expected)) << count;
    }
}

class SortFrameTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }
    // A branch of `count` items with keys from `random`, recorded in `draw`.
    std::vector<SortItem> branch(cDraw& draw, u32 count, std::mt19937& random, u32 first) {
        std::vector<SortItem> items;
        draw.beginBranch(1, "Test");
        for (u32 i = 0; i < count; ++i) {
            items.push_back(SortItem{u32(random() % 50) << 20, tag(first + i)});
            draw.addItem(items.back().mKey, items.back().mpCommand);
        }
        draw.endBranch();
        return items;
    }
};

TEST_F(SortFrameTest, EveryBranchAndTheTopLevelComeOutStablySorted) {
    // Each plan shape once; with a plan past its 256 chunks the last
    // branches are sorted as one chunk, then on the calling thread.
    struct Case {
        u32 branches;
        u32 itemsPerBranch;
    };
    for (const Case c : {Case{3, 2501}, Case{1, 100000}, Case{90, 2049}}) {
        SCOPED_TRACE(c.branches);
        std::vector<SortItem> area(2 * 200000);
        cDraw draw;
        draw.beginFrame(area.data(), u32(area.size()));
        std::mt19937 random(c.branches);
        std::vector<std::vector<SortItem>> branches;
        std::vector<SortItem> top;
        for (u32 b = 0; b < c.branches; ++b) {
            top.push_back(SortItem{u32(random() % 4) << 27, tag(1000000 + b)});
            draw.addItem(top.back().mKey, top.back().mpCommand);
            branches.push_back(branch(draw, c.itemsPerBranch, random, b * c.itemsPerBranch));
        }
        // Each branch also left its branch command on the top level.
        const u32 topCount = draw.sortItems();
        ASSERT_EQ(topCount, 2 * c.branches);
        EXPECT_EQ(draw.getSortedCount(), topCount + c.branches * c.itemsPerBranch);
        for (u32 b = 0; b < c.branches; ++b) {
            const nDraw::BranchCommand* command = draw.getBranch(b);
            ASSERT_EQ(command->mItemCount, c.itemsPerBranch);
            ASSERT_TRUE(sameItems(command->mpItems, stableSorted(branches[b]))) << "branch " << b;
        }
        const SortItem* sorted = draw.getSortedItems();
        for (u32 i = 1; i < topCount; ++i) ASSERT_LE(sorted[i - 1].mKey, sorted[i].mKey);
        EXPECT_EQ(draw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    }
}

TEST_F(SortFrameTest, JoinedContextsAppendTheirItemsAndBranchesInContextOrder) {
    std::vector<SortItem> area(2 * 64);
    cDraw main;
    main.beginFrame(area.data(), u32(area.size()));
    main.addItem(5, tag(900));
    cDraw threads[2];
    main.forkContexts(threads, 2);
    // Shares of the 64-item scratch half: 32 items each.
    EXPECT_EQ(threads[1].mMaxTag, 32u);
    EXPECT_EQ(threads[1].mThreadIndex, 1u);
    EXPECT_EQ(threads[0].getItems(), main.getItems() + 64);
    for (u32 i = 0; i < 3; ++i) threads[0].addItem(1, tag(i));
    for (u32 i = 0; i < 4; ++i) threads[1].addItem(1, tag(10 + i));
    threads[1].beginBranch(1, "Thread");
    threads[1].addItem(0, tag(20));
    threads[1].endBranch();
    main.joinContexts(threads, 2);
    ASSERT_EQ(main.getItemCount(), 9u);  // 1 + 3 + 4 and the branch command
    const void* expected[8] = {tag(0), tag(1), tag(2), tag(10), tag(11), tag(12), tag(13)};
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(main.getItem(1 + i)->mpCommand, expected[i]) << i;
    ASSERT_EQ(main.mBranchNum, 1u);
    const nDraw::BranchCommand* joined = main.getBranch(0);
    EXPECT_EQ(main.getItem(8)->mpCommand, joined);
    ASSERT_EQ(joined->mItemCount, 1u);
    EXPECT_EQ(joined->mpItems[0].mpCommand, tag(20));
    EXPECT_LT(joined->mpItems, main.getItems() + 64) << "moved out of the scratch half";

    // A context past its share drops the item and flags it.
    main.beginFrame(area.data(), u32(area.size()));
    main.forkContexts(threads, 2);
    for (u32 i = 0; i < 32; ++i) ASSERT_TRUE(threads[0].addItem(0, tag(i)));
    EXPECT_FALSE(threads[0].addItem(0, tag(32)));
    EXPECT_NE(threads[0].getContextFlags() & cDraw::CTX_LIMIT, 0u);
}

}  // namespace
