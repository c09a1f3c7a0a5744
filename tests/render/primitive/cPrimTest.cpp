#include "render/primitive/cPrim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"
#include "render/primitive/PrimVertex.h"
#include "render/primitive/cBlendState.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/HeadlessRender.h"

namespace {

using nPrim::TagEntry;
using nPrim::TagItem;

// A view whose third column is (0, 0, 1, 5): view-space z = world z + 5.
cDraw::ViewConstants viewWithDepthColumn() {
    cDraw::ViewConstants view{};
    for (u32 i = 0; i < 4; ++i) view.mView[i * 5] = 1.0f;
    view.mView[14] = 5.0f;
    return view;
}

std::vector<std::string> propertyNames(KxObject& object) {
    KxPropertyList list;
    object.buildPropertyList(list);
    std::vector<std::string> names;
    for (u32 i = 0; i < list.count(); ++i) names.emplace_back(list.get(s32(i))->mName);
    return names;
}

// A context bound to a draw context that can take command memory.
class cPrimTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        mView = viewWithDepthColumn();
        mDraw.setSlot(cDraw::SLOT_VIEW, &mView, 0);
        mpPrim = mSystem.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }

    // One quad's tag at `position` with the given state word.
    u32 emit(const KxVector3& position, u64 stateWord) {
        u8* vertices = primitiveBufferAlloc(*mpPrim->mpBuffer, 4 * nPrim::VERTEX_BYTES);
        if (vertices == nullptr) return ~0u;
        mpPrim->mpBuffer->commit();
        return primitiveAddTag(*mpPrim, stateWord, primitiveSortKey(*mpPrim, primitiveDepthKey(*mpPrim, position)),
                               vertices, 4);
    }
    const TagEntry& tag(u32 index) const { return *mpPrim->currentItems()[index].mpEntry; }

    sPrimitive mSystem;
    cDraw::ViewConstants mView;
    cDraw mDraw;
    cPrim* mpPrim = nullptr;
};

TEST_F(cPrimTest, TheDrawContextGivesTheDepthPlaneAndDepthKeysByKind) {
    mSystem.beginPrimitive(mDraw, 3, nullptr);
    EXPECT_EQ(std::vector<f32>(mpPrim->mDepthPlane, mpPrim->mDepthPlane + 4), (std::vector<f32>{0, 0, -1, -5}));
    EXPECT_EQ(mpPrim->currentDraw(), &mDraw);
    struct Case {
        u32 kind;
        f32 z;
        s32 depth;
    } cases[] = {
        {3, -40005.0f, 32765},  // plane value 40,000
        {3, -1.5f, -3},         // plane value -3.5, truncated toward zero
        {3, -10.0f, 5},
        {17, 0.0f, 0},          // screen kind: -(z + 5) = -5 clamps to 0
        {21, -105.0f, 100},
        {17, -90000.0f, 32767},
    };
    for (const Case& c : cases) {
        mpPrim->mKind = c.kind;
        EXPECT_EQ(primitiveDepthKey(*mpPrim, KxVector3{1.0f, 2.0f, c.z, 0.0f}), c.depth) << c.kind << " " << c.z;
    }
    mpPrim->mKind = 3;
    mpPrim->mOwnerKey = 0x12345;
    EXPECT_EQ(primitiveSortKey(*mpPrim, -3), (3u << 27) | (0x7FFDu << 12) | 0x345u);
}

TEST_F(cPrimTest, TheTagStackHoldsFiveTagsOverItsBaseLevel) {
    // SetUp opened one; four more succeed, the sixth returns 9 and changes nothing.
    for (u8 tag = 2; tag <= 5; ++tag) EXPECT_EQ(mpPrim->pushTag(tag), 0u);
    EXPECT_EQ(mpPrim->getDepth(), 5u);
    EXPECT_EQ(mpPrim->pushTag(6), nPrim::RESULT_STACK_FULL);
    EXPECT_EQ(mpPrim->getDepth(), 5u);
    EXPECT_EQ(mpPrim->mpTagList->getDepth(), 6u);
    EXPECT_EQ(mpPrim->currentTag(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mpPrim->popTag(), 0u);
    EXPECT_EQ(mpPrim->popTag(), nPrim::RESULT_STACK_EMPTY);
}

TEST_F(cPrimTest, EqualTexturesShareARecordAndBlocksComeInSixtyFours) {
    int a = 0, b = 0, c = 0, d = 0;
    const u32 first = primitiveSelectRecord(*mpPrim, &a, &b, &c, &d);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(primitiveSelectRecord(*mpPrim, &a, &b, &c, &d), first);
    EXPECT_EQ(mpPrim->mRecordBlock.mCount, 1u);
    EXPECT_EQ(mpPrim->mStaging.mFlags, 0x1Du);
    EXPECT_EQ(primitiveSelectRecord(*mpPrim, &a), 2u);
    EXPECT_EQ(mpPrim->mStaging.mFlags, 1u);
    EXPECT_EQ(primitiveSelectRecord(*mpPrim, &a, &b), 3u);
    EXPECT_EQ(mpPrim->mStaging.mFlags, 5u);
    EXPECT_EQ(mpPrim->mRecordIndex, 3u);

    // Distinct records fill the pool block by block; index 1,024, which
    // the state word would read as record 0, is never answered.
    std::vector<u32> blockStarts{mpPrim->mRecordBlock.mBaseIndex};
    std::vector<int> textures(1100);
    u32 last = 0;
    for (int& texture : textures) {
        const u32 index = primitiveSelectRecord(*mpPrim, &texture);
        if (index == 0) break;
        if (mpPrim->mRecordBlock.mBaseIndex != blockStarts.back()) blockStarts.push_back(mpPrim->mRecordBlock.mBaseIndex);
        last = index;
    }
    EXPECT_EQ(last, 1023u);
    ASSERT_GE(blockStarts.size(), 3u);
    EXPECT_EQ(std::vector<u32>(blockStarts.begin(), blockStarts.begin() + 3), (std::vector<u32>{1, 65, 129}));
    EXPECT_EQ(blockStarts.back(), 961u);
    EXPECT_EQ(primitiveSelectRecord(*mpPrim, &a, &b, &c), 0u);
    EXPECT_EQ(mpPrim->mRecordIndex, 0u);
    mSystem.beginFrame();
    EXPECT_EQ(primitiveSelectRecord(*mpPrim, &d), 1u);  // the pool starts again
}

TEST_F(cPrimTest, VertexReservationsTakeChunksAndFailAboveOne) {
    cPrimBuffer& buffer = *mpPrim->mpBuffer;
    u8* first = primitiveBufferAlloc(buffer, nPrim::VERTEX_CHUNK - 100);
    ASSERT_NE(first, nullptr);
    buffer.commit();
    EXPECT_EQ(buffer.mCapacity, nPrim::VERTEX_CHUNK);
    u8* second = primitiveBufferAlloc(buffer, 200);  // 100 left: abandoned
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first + nPrim::VERTEX_CHUNK);
    EXPECT_EQ(buffer.mReserved, 200u);
    EXPECT_EQ(buffer.mCommitted, 0u);
    EXPECT_EQ(primitiveBufferAlloc(buffer, nPrim::VERTEX_CHUNK + 32), nullptr);
    EXPECT_EQ(buffer.mReserved, 0u);
}

// A walk's runs leave the context as the one-quad calls do: the same tags
// (a parameter copy in the middle, which leaves the run for the out-of-line
// path), the same vertex addresses across a chunk refill, the same cursors.
TEST_F(cPrimTest, TagAndBufferRunsLeaveWhatTheOneQuadCallsLeave) {
    constexpr u32 kQuads = nPrim::VERTEX_CHUNK / 128 + 8;  // past one chunk
    struct Tagged {
        u64 mStateWord;
        u32 mKey;
        const void* mpVertices;
        bool mParams;
        bool operator==(const Tagged&) const = default;
    };
    struct Result {
        std::vector<Tagged> mTags;
        u32 mCommitted, mTotal;
        const u8* mpWrite;
    };
    const auto play = [&](bool runs) {
        mSystem.beginFrame();
        EXPECT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        int param;
        mpPrim->mpParams[0] = &param;
        const u64 plain = primitiveStateWord(*mpPrim, 1, 2, 0x100);
        const u64 withBlock = primitiveStateWord(*mpPrim, 1, 2, 0x80);
        {
            // A run open over the one-quad calls would store its cursors over theirs.
            std::optional<cPrimTagRun> tags;
            std::optional<cPrimBufferRun> vertices;
            if (runs) tags.emplace(*mpPrim), vertices.emplace(*mpPrim->mpBuffer);
            for (u32 i = 0; i < kQuads; ++i) {
                if (i == 5) mpPrim->markParamsChanged();
                const u64 word = i % 3 == 0 ? withBlock : plain;
                u8* out = runs ? vertices->alloc(128) : primitiveBufferAlloc(*mpPrim->mpBuffer, 128);
                if (out == nullptr) {
                    ADD_FAILURE() << "no room for quad " << i;
                    break;
                }
                out[0] = u8(i);
                if (runs) vertices->commit(128);
                else mpPrim->mpBuffer->commit();
                EXPECT_EQ(runs ? tags->add(word, i, out, 4, 6) : primitiveAddTag(*mpPrim, word, i, out, 4, 6), 0u) << i;
            }
        }
        Result r{{}, mpPrim->mpBuffer->mCommitted, mpPrim->mpTagList->getTotal(), mpPrim->mpBuffer->mpWrite};
        for (u32 i = 0; i < mpPrim->currentCount(); ++i) {
            const TagEntry& t = tag(i);
            r.mTags.push_back({t.mStateWord, t.mSortKey, t.mpVertices, t.mpParams != nullptr});
            EXPECT_EQ(mpPrim->currentItems()[i].mKey, t.mSortKey);
        }
        return r;
    };
    const Result single = play(false), run = play(true);
    ASSERT_EQ(single.mTags.size(), kQuads);
    EXPECT_TRUE(single.mTags == run.mTags);
    EXPECT_TRUE(single.mTags[6].mParams) << "the copy taken after the change";
    EXPECT_EQ(run.mCommitted, single.mCommitted);
    EXPECT_EQ(run.mTotal, single.mTotal);
    EXPECT_EQ(run.mpWrite, single.mpWrite);
}

// The one-quad call and a run's addPlain store the same bytes: the entry
// as its fields say (bits 30 and 31 of the state word cleared) and its item.
TEST_F(cPrimTest, OneQuadTagsAndPlainRunTagsStoreTheSameBytes) {
    struct Case {
        u32 type, flags;
        u64 extraBits;
        u32 key, vertexCount, indexCount;
    };
    const Case cases[] = {
        {1, 0x100, 0, 7, 4, 6}, {2, 0x80, 0xC0000000ull, 0xFFFFFFFFu, 4, 0}, {3, 0x100, 0x40000000ull, 0x80000001u, 0, 0}};
    int param;
    for (const Case& c : cases) {
        mSystem.beginFrame();
        ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 1), 0u);
        mSystem.beginPrimitive(mDraw, 3, nullptr);
        mpPrim->mpParams[0] = &param;
        mpPrim->markParamsChanged();
        ASSERT_EQ(primitiveAddTag(*mpPrim, primitiveStateWord(*mpPrim, 1, 2, 0x80), 0, &param, 4), 0u);  // the copy
        const u64 word = primitiveStateWord(*mpPrim, c.type, 2, c.flags);
        ASSERT_EQ(primitiveAddTag(*mpPrim, word | c.extraBits, c.key, &c, c.vertexCount, c.indexCount), 0u);
        {
            cPrimTagRun tags(*mpPrim);
            ASSERT_TRUE(cPrimTagRun::plain(*mpPrim));
            ASSERT_EQ(tags.addPlain(word | c.extraBits, c.key, &c, c.vertexCount, c.indexCount), 0u);
        }
        const void* const* params = (u32(word >> 32) & nPrim::PARAM_FLAGS) != 0 ? tag(0).mpParams : nullptr;
        const TagEntry expected{word, c.key, 0, mpPrim->mpBuffer, params, &c, nullptr, c.vertexCount, c.indexCount};
        const TagItem* items = mpPrim->currentItems();
        for (u32 i = 1; i < 3; ++i) {
            EXPECT_EQ(std::memcmp(items[i].mpEntry, &expected, sizeof expected), 0) << c.type << " " << i;
            EXPECT_EQ(items[i].mpEntry, items[0].mpEntry + i) << c.type;
            const u32 keyWords[2] = {c.key, 0};
            EXPECT_EQ(std::memcmp(&items[i].mKey, keyWords, sizeof keyWords), 0) << c.type << " " << i;
        }
    }
}

// A walk that counts its room down: the pieces the vertex chunk holds at the
// cursor, and the tags the list holds, one fewer for each tag stored in room.
TEST_F(cPrimTest, RunsCountTheRoomTheChunkAndTheListHave) {
    mSystem.beginPrimitive(mDraw, 3, nullptr);
    const u64 word = primitiveStateWord(*mpPrim, 1, 2, 0x100);
    cPrimTagList& list = *mpPrim->mpTagList;
    const u32 total = list.getTotal();
    {
        cPrimBufferRun vertices(*mpPrim->mpBuffer);
        u8* out = vertices.alloc(128);
        ASSERT_NE(out, nullptr);
        vertices.commit(128);
        EXPECT_EQ(vertices.roomFor(128), nPrim::VERTEX_CHUNK / 128 - 1);
        EXPECT_EQ(vertices.roomFor(nPrim::VERTEX_CHUNK), 0u);
        cPrimTagRun tags(*mpPrim);
        EXPECT_EQ(tags.room(), list.mTagSize - total);
        tags.addPlainInRoom(word, 9, out, 4, 6);
        EXPECT_EQ(tags.room(), list.mTagSize - total - 1);
    }
    EXPECT_EQ(list.getTotal(), total + 1);
    EXPECT_EQ(tag(mpPrim->currentCount() - 1).mSortKey, 9u);

    // A full list, and one with no level open, have no room.
    std::vector<TagEntry> entries(1);
    std::vector<TagItem> items(1);
    cPrimTagList small;
    small.assign(entries.data(), items.data(), 1);
    mpPrim->mpTagList = &small;
    ASSERT_EQ(small.pop(), 0u);
    EXPECT_EQ(cPrimTagRun(*mpPrim).room(), 0u) << "no level";
    ASSERT_EQ(small.push(), 0u);
    {
        cPrimTagRun tags(*mpPrim);
        ASSERT_EQ(tags.room(), 1u);
        tags.addPlainInRoom(word, 1, nullptr, 4);
        EXPECT_EQ(tags.room(), 0u);
    }
    EXPECT_EQ(small.getTotal(), 1u);
    EXPECT_EQ(cPrimTagRun(*mpPrim).room(), 0u) << "full";
    mpPrim->mpTagList = &list;
}

TEST_F(cPrimTest, ParameterBlocksAreCopiedOncePerChangeAndOnlyWhenAsked) {
    mSystem.beginPrimitive(mDraw, 3, nullptr);
    int texture, param;
    mpPrim->mpParams[0] = &param;
    mpPrim->markParamsChanged();
    const u64 plain = primitiveStateWord(*mpPrim, 1, 2, 0x100);
    const u64 withBlock = primitiveStateWord(*mpPrim, 1, 2, 0x80) | 0xC0000000ull;
    ASSERT_EQ(emit(KxVector3{0, 0, -1, 0}, plain), 0u);
    ASSERT_EQ(emit(KxVector3{0, 0, -2, 0}, withBlock), 0u);
    ASSERT_EQ(emit(KxVector3{0, 0, -3, 0}, withBlock), 0u);
    EXPECT_EQ(tag(0).mpParams, nullptr);
    ASSERT_NE(tag(1).mpParams, nullptr);
    EXPECT_EQ(tag(1).mpParams, tag(2).mpParams);
    EXPECT_EQ(tag(1).mpParams[0], &param);
    EXPECT_EQ(tag(1).mStateWord & 0xC0000000ull, 0u);  // cleared when added
    EXPECT_EQ(tag(1).mpBuffer, mpPrim->mpBuffer);
    EXPECT_EQ(tag(1).mVertexCount, 4u);

    const u32 record = primitiveSelectRecord(*mpPrim, &texture);
    EXPECT_EQ(primitiveStateWord(*mpPrim, 13, 33, 0x80000000u), 0x8000000000000000ull | u64(record) << 16 | 33u << 5 | 13u);
    EXPECT_EQ(nPrim::defaultStateWord(), 0x20u);
}

TEST_F(cPrimTest, ATagWhoseParameterCopyFindsNoCommandMemoryIsDropped) {
    mSystem.beginPrimitive(mDraw, 3, nullptr);
    int param;
    mpPrim->mpParams[0] = &param;
    mpPrim->markParamsChanged();
    const u64 plain = primitiveStateWord(*mpPrim, 1, 2, 0x100);
    const u64 withBlock = primitiveStateWord(*mpPrim, 1, 2, 0x80);
    // Use up the frame's command memory: large blocks, then the page's rest.
    for (u32 size : {4096u, 16u}) {
        while (mDraw.allocCommand(size) != nullptr) {
        }
    }
    const u32 before = mpPrim->mpTagList->getTotal();
    EXPECT_EQ(emit(KxVector3{0, 0, -1, 0}, withBlock), nPrim::RESULT_LIST_FULL);
    EXPECT_EQ(mpPrim->mpTagList->getTotal(), before);
    EXPECT_TRUE(mpPrim->mParamsChanged);  // the next tag tries the copy again
    // A tag that needs no block is still stored.
    ASSERT_EQ(emit(KxVector3{0, 0, -2, 0}, plain), 0u);
    EXPECT_EQ(mpPrim->mpTagList->getTotal(), before + 1);
    EXPECT_EQ(tag(before).mpParams, nullptr);
}

TEST_F(cPrimTest, TheNextTagTakesTheTextureParameterAndPointLightSlotsAsP2AndP4) {
    mSystem.beginPrimitive(mDraw, 3, nullptr);
    int textureParams, light, tessellation, earlier;
    mpPrim->mpParams[4] = &earlier;
    mpPrim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS] = &textureParams;
    mpPrim->mpConstantSlots[cPrim::SLOT_TESS_HEIGHT] = &tessellation;
    mpPrim->mSlotsChanged = true;
    // P2 and P4 asked (flag bits 16 and 23).
    const u64 withBlocks = primitiveStateWord(*mpPrim, 1, 2, 1u << 16 | 1u << 23);
    ASSERT_EQ(emit(KxVector3{0, 0, -1, 0}, withBlocks), 0u);
    mpPrim->mpConstantSlots[cPrim::SLOT_POINT_LIGHT] = &light;
    mpPrim->mSlotsChanged = true;
    ASSERT_EQ(emit(KxVector3{0, 0, -2, 0}, withBlocks), 0u);
    ASSERT_EQ(emit(KxVector3{0, 0, -3, 0}, withBlocks), 0u);
    struct Case {
        u32 tag;
        const void* p2;
        const void* p4;
    };
    // A slot left empty keeps the parameter standing; a taken slot is not taken again.
    const Case cases[] = {{0, &textureParams, &earlier}, {1, &textureParams, &light}, {2, &textureParams, &light}};
    for (const Case& c : cases) {
        ASSERT_NE(tag(c.tag).mpParams, nullptr) << c.tag;
        EXPECT_EQ(tag(c.tag).mpParams[2], c.p2) << c.tag;
        EXPECT_EQ(tag(c.tag).mpParams[4], c.p4) << c.tag;
    }
    EXPECT_EQ(tag(1).mpParams, tag(2).mpParams);  // no change, no new copy
    EXPECT_EQ(mpPrim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS], nullptr);
    EXPECT_EQ(mpPrim->mpConstantSlots[cPrim::SLOT_TESS_HEIGHT], &tessellation);
    EXPECT_FALSE(mpPrim->mSlotsChanged);
}

TEST(cPrimTagListTest, APushedLevelsTagsGoWithItsPopAndAFullListRefuses) {
    std::vector<TagEntry> entries(4);
    std::vector<TagItem> items(4);
    cPrimTagList list;
    list.assign(entries.data(), items.data(), 4);
    const TagEntry entry{0xC0000001ull, 77, 0, nullptr, nullptr, nullptr, nullptr, 1, 0};
    ASSERT_EQ(primitiveTagListAdd(list, entry), 0u);
    const auto cursors = std::make_tuple(list.mpEntryCursor, list.mpItemCursor, list.getTotal(), list.getDepth());
    ASSERT_EQ(list.push(), 0u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(primitiveTagListAdd(list, entry), 0u);
    EXPECT_EQ(list.currentCount(), 3u);
    EXPECT_EQ(primitiveTagListAdd(list, entry), nPrim::RESULT_LIST_FULL);
    EXPECT_EQ(list.pop(), 0u);
    EXPECT_EQ(std::make_tuple(list.mpEntryCursor, list.mpItemCursor, list.getTotal(), list.getDepth()), cursors);
    EXPECT_EQ(entries[0].mStateWord, 1u);
    EXPECT_EQ(items[0].mpEntry, &entries[0]);
    EXPECT_EQ(items[0].mKey, 77u);

    cPrimTagList empty;
    empty.assign(nullptr, nullptr, 0);
    EXPECT_EQ(primitiveTagListAdd(empty, entry), nPrim::RESULT_LIST_FULL);
}

TEST(PrimVertexTest, TheSelectionWordChoosesTheListedAttributes) {
    nPrim::PrimVertex vertex;
    EXPECT_EQ(propertyNames(vertex).size(), 9u);
    vertex.mSelection = 0x21;
    EXPECT_EQ(propertyNames(vertex), (std::vector<std::string>{"mPos", "mTexCoordU", "mTexCoordV"}));
    EXPECT_EQ(vertex.mHdrIntensity, 256u);
    EXPECT_EQ(vertex.mScale, 1.0f);
}

TEST(cBlendStateTest, ModesMapToTheirSlotsAndUnknownModesToModeOne) {
    cBlendState blend;
    EXPECT_EQ(blend.slotOf(0), 513u);
    EXPECT_EQ(blend.slotOf(12), 538u);
    EXPECT_EQ(blend.identityOf(14), blend.identityOf(12));
    EXPECT_EQ(blend.identityOf(29), blend.identityOf(31));
    EXPECT_EQ(blend.identityOf(40), blend.identityOf(1));
    EXPECT_EQ(blend.slotOf(33), 544u);
    std::vector<bool> reached(32);
    for (u32 mode = 0; mode < cBlendState::MODE_NUM; ++mode) reached[blend.slotOf(mode) - 513] = true;
    EXPECT_EQ(std::count(reached.begin(), reached.end(), true), 32);

    // Binding reads the blend state object out of the mode's slot.
    sPrimitive system;
    cDraw draw;
    int stateOf12, stateOf1;
    draw.setSlot(538, &stateOf12, 0);
    draw.setSlot(514, &stateOf1, 0);
    primitiveApplyBlend(draw, 14u << 5);
    EXPECT_EQ(static_cast<const void*>(draw.getState().mFixed.mpBlend), &stateOf12);
    const u32 raster = draw.getState().mFixed.mRasterWord;
    EXPECT_NE(raster & cDraw::RASTER_REWRITE, 0u);
    primitiveApplyBlend(draw, 12u << 5);
    EXPECT_EQ(draw.getState().mFixed.mRasterWord, raster);
    primitiveApplyBlend(draw, 40u << 5);
    EXPECT_EQ(static_cast<const void*>(draw.getState().mFixed.mpBlend), &stateOf1);
}

}  // namespace
