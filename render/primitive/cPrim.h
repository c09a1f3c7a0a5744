#pragma once
// cPrim: a primitive context. sPrimitive owns sixteen, one per draw-context
// thread index, so producers on different job threads never share one. It
// holds the tag stack that mirrors the open tag groups, the state of the
// batch a producer has begun (kind, owner, depth plane, current texture
// record, parameter pointers P0..P9) and its vertex chunk and record block.
//
// A producer emits one primitive thus: P = sPrimitive::beginPrimitive;
// primitiveSelectRecord when textured; store changed parameters and call
// markParamsChanged; primitiveBufferAlloc for count x 32 bytes (skip the
// primitive on null), write, commit; then primitiveAddTag with the state
// word and primitiveSortKey of primitiveDepthKey of its position.
#include "core/math/KxVector.h"
#include "render/primitive/cPrimTagList.h"

class cDraw;

class cPrim : public cPrimObj {
    KX_DECLARE_CLASS(cPrim)

public:
    static constexpr u32 LEVEL_NUM = 6;

    struct Level {
        u8 mTag;
        const void* mpSpare;
        cDraw* mpDraw;
    };

    // Owns a new vertex handle and tag list; null when either cannot be had.
    static cPrim* create();
    ~cPrim() override;
    void buildPropertyList(KxPropertyList& list) override;

    void reset();
    // 0, or 9 when five tags are open already (the tag list keeps its base level).
    u32 pushTag(u8 tag);
    // 0, or 10 with no open tag; drops the level's tags.
    u32 popTag();
    // Binds the current level to `draw` and takes its view for depth keys.
    void setDrawContext(cDraw& draw);
    // Sorts the current level's sort items in place; `scratch` holds as many.
    void sortTags(nPrim::TagItem* scratch);

    u32 getDepth() const { return mDepth; }
    u8 currentTag() const { return mLevels[mDepth].mTag; }
    cDraw* currentDraw() const { return mLevels[mDepth].mpDraw; }
    u32 currentCount() const { return mpTagList->currentCount(); }
    nPrim::TagItem* currentItems() const { return mpTagList->currentLevel().mpItems; }
    void markParamsChanged() { mParamsChanged = true; }

    cPrimTagList* mpTagList = nullptr;
    cPrimBuffer* mpBuffer = nullptr;
    // Level 0 is the base; pushing tag n fills level n.
    Level mLevels[LEVEL_NUM] = {};
    u32 mDepth = 0;
    f32 mDepthPlane[4] = {};
    const void* mpModel = nullptr;
    nPrim::TexRecord mStaging = {};
    u32 mKind = 0;
    u32 mOwnerKey = 0;
    u32 mModelPrimIndex = ~0u;
    u32 mRecordIndex = 0;
    u32 mModelLightWord = 0;
    s32 mModelDepthBias = 0;
    const void* mpParams[nPrim::PARAM_NUM] = {};
    const void* const* mpParamCopy = nullptr;
    bool mParamsChanged = false;
    f32 mView[16] = {};
    f32 mSavedView[16] = {};
    f32 mSavedProjection[16] = {};
    s32 mSavedViewport[4] = {};
    f32 mModelView[16] = {};
    f32 mModelProjection[16] = {};
    cPrimTexHandle mRecordBlock;
    u32 mLightOverride = 0;
    f32 mLightOverrideValues[2] = {};
};

// The depth of a position: screen kinds 17 and 21 from the view's z, 0 to
// 32767; other kinds from the depth plane, at most 32765 (negative as is).
s32 primitiveDepthKey(const cPrim& prim, const KxVector3& position);
// The batch's sort key for a depth: kind, 15 depth bits, 12 owner bits.
u32 primitiveSortKey(const cPrim& prim, s32 depth);
// A write pointer with room for `bytes` (reserved until commit), or null.
u8* primitiveBufferAlloc(cPrimBuffer& buffer, u32 bytes);
// The record of e0 (a texture resource) and e1-e3, reused from the current
// block when an equal one is there; 0 when none could be had. It becomes
// the context's current record index.
u32 primitiveSelectRecord(cPrim& prim, const void* e0, const void* e1 = nullptr, const void* e2 = nullptr,
                          const void* e3 = nullptr);
// A state word from the default one with a vertex type, blend mode, the
// context's current record and the high-half feature flags.
u64 primitiveStateWord(const cPrim& prim, u32 type, u32 blend, u32 flags);
// Stores the tag of the committed vertices: 0, or 12 when the list is full.
// Its parameter block is the copy of P0..P9 in the bound draw context's
// command memory when the state word asks for one.
u32 primitiveAddTag(cPrim& prim, u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount,
                    u32 indexCount = 0);
