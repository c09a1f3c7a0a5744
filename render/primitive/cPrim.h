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
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/math/KxVector.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrimTagList.h"

class rModel;
struct KxSphere;

class cPrim : public cPrimObj {
    KX_DECLARE_CLASS(cPrim)

public:
    static constexpr u32 LEVEL_NUM = 6;
    static constexpr u32 FLIP_HORIZONTAL = 0x1;
    static constexpr u32 FLIP_VERTICAL = 0x2;
    static constexpr u32 FLIP_DIAGONAL = 0x4;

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

    // ---- Model primitives ----
    // Pieces of a model drawn at once as indexed draws of the model's own
    // buffers, with the context's camera or a small look-at camera of their
    // own, bypassing the tag lists. Defined with the model library
    // (model/draw/cPrimModel.cpp) because they read the model resource.
    struct LightOverride {
        u32 mFlag;  // 0 none; 1-4 choose the override's shader variant
        f32 mValues[2];
    };
    // The model camera: eye, up and target (each padded to four floats),
    // near and far distances, vertical field of view in degrees.
    struct ModelCamera {
        f32 mEye[4];
        f32 mUp[4];
        f32 mTarget[4];
        f32 mNear;
        f32 mFar;
        f32 mFovY;
    };
    // Up to four pairs of 32-bit values (a model part's texture-layer
    // offsets); the colour block takes the first three.
    struct LightList {
        static constexpr u32 PAIR_NUM = 4;
        static constexpr u32 BLOCK_PAIR_NUM = 3;
        u32 mValues[2 * PAIR_NUM];
        u32 mPairs;
    };
    struct ModelDraw {
        u32 mPrimitive;
        const f32* mpWorld;  // 4 x 4, row vectors
        u32 mColour;         // bytes R, G, B, A
        u32 mIntensity;      // 256 = 1.0
        u64 mStateWord;
        f32 mGlow;
        f32 mColourScale;
        const LightList* mpLights;  // null: none
    };
    static constexpr u32 NO_LAYER = 32767;

    // Binds the model (its vertex buffer as stream 0) and, outside depth
    // passes, gathers its lights at the sphere.
    void setupModel(cDraw& draw, rModel* model, const KxSphere& lightSphere, u32 lightSelect, s32 depthBias,
                    const LightOverride* override);
    void setModelLightOverride(cDraw& draw, const LightOverride& override);
    // Builds the model camera and saves the context's camera and viewport.
    void beginModelCamera(cDraw& draw, rModel* model, const KxSphere& lightSphere, u32 lightSelect,
                          const ModelCamera& camera, u32 lightingWord);
    // Draws one primitive through the model camera inside `viewport`, sorted
    // by `layer` (NO_LAYER: by depth); depth and stencil are cleared after
    // it when `clearDepth` is set.
    void drawModelPrimitiveWithCamera(cDraw& draw, const cDraw::Rect& viewport, const ModelDraw& args,
                                      u32 layer = NO_LAYER, bool clearDepth = false);
    void endModelCamera(cDraw& draw);
    // Draws one primitive of the current model with the context's camera:
    // the depth variant in depth passes (pass-mask bits 3 or 9), else the full one.
    void drawModelPrimitive(cDraw& draw, const ModelDraw& args);

    cPrimTagList* mpTagList = nullptr;
    cPrimBuffer* mpBuffer = nullptr;
    // Level 0 is the base; pushing tag n fills level n.
    Level mLevels[LEVEL_NUM] = {};
    u32 mDepth = 0;
    f32 mDepthPlane[4] = {};
    rModel* mpModel = nullptr;
    nPrim::TexRecord mStaging = {};
    u32 mKind = 0;
    u32 mOwnerKey = 0;
    u32 mModelPrimIndex = ~0u;
    u32 mRecordIndex = 0;
    u32 mModelLightWord = 0;
    // The orientation of the screen quads producers append next: flip bits
    // FLIP_HORIZONTAL, FLIP_VERTICAL and FLIP_DIAGONAL (texel corners
    // mirrored across the quad's diagonal).
    u32 mFlipBits = 0;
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
    LightOverride mLightOverride = {};
    // Constant blocks a producer hangs on its batch from command memory:
    // the slots mark mSlotsChanged, and the next tag takes the texture
    // parameters and the point light as its P2 and P4; the extra constants
    // (six draw constants, 32 bytes) and the light record (position and
    // light value, 16 bytes) mark mRecordsAttached.
    enum ConstantSlot : u32 { SLOT_TEXTURE_PARAMS, SLOT_POINT_LIGHT, SLOT_TESS_HEIGHT, SLOT_TESS_DISPLACE, SLOT_NUM };
    const void* mpConstantSlots[SLOT_NUM] = {};
    bool mSlotsChanged = false;
    const void* mpExtraConstants = nullptr;
    const void* mpLightRecord = nullptr;
    bool mRecordsAttached = false;

private:
    void drawModelFull(cDraw& draw, const ModelDraw& args, bool camera, u32 layer, bool clearDepth);
    void drawModelDepth(cDraw& draw, const ModelDraw& args);
};

// The depth of a position: screen kinds 17 and 21 from the view's z, 0 to
// 32767; other kinds from the depth plane, at most 32765 (negative as is).
// The per-draw part of depth and sort keys, taken once from the batch's kind,
// owner and view so a loop of quads computes each key from its position alone.
class cPrimKeys {
public:
    explicit cPrimKeys(const cPrim& prim) {
        const bool screen = prim.mKind == 17 || prim.mKind == 21;
        for (u32 row = 0; row < 4; ++row) mRow[row] = screen ? prim.mView[row * 4 + 2] : prim.mDepthPlane[row];
        // Multiplying by -1 or 1 is exact, so both kinds round as their own forms.
        mSign = screen ? -1.0f : 1.0f;
        mLow = screen ? 0.0f : -2147483520.0f;
        mHigh = screen ? 32767.0f : 32765.0f;
        mKeyBase = (prim.mKind & 31) << 27 | (prim.mOwnerKey & 0xFFF);
    }
    s32 depthKey(const KxVector3& p) const {
        const f32 d = (p.x * mRow[0] + p.y * mRow[1] + p.z * mRow[2] + mRow[3]) * mSign;
        // A point that is not a number has no depth: culled.
        if (d != d) return -1;
        // Clamped before the conversion so that far positions cannot overflow it.
        return static_cast<s32>(d < mLow ? mLow : (mHigh < d ? mHigh : d));
    }
    // Kind, 15 depth bits, 12 owner bits.
    u32 sortKey(s32 depth) const { return mKeyBase | (u32(depth) & 0x7FFF) << 12; }

private:
    f32 mRow[4];
    f32 mSign;
    f32 mLow;
    f32 mHigh;
    u32 mKeyBase;
};
inline s32 primitiveDepthKey(const cPrim& prim, const KxVector3& position) {
    return cPrimKeys(prim).depthKey(position);
}
// The batch's sort key for a depth: kind, 15 depth bits, 12 owner bits.
inline u32 primitiveSortKey(const cPrim& prim, s32 depth) { return cPrimKeys(prim).sortKey(depth); }
// Refills the handle with a 128 KiB block of the shared buffer and reserves
// `bytes` of it; null when even the block has less room.
u8* primitiveBufferRefill(cPrimBuffer& buffer, u32 bytes);
// A write pointer with room for `bytes` (reserved until commit), or null.
// Inline: every quad of a frame reserves here, and only a refill takes the
// shared buffer's lock.
inline u8* primitiveBufferAlloc(cPrimBuffer& buffer, u32 bytes) {
    if (u64(buffer.mCommitted) + bytes > buffer.mCapacity) return primitiveBufferRefill(buffer, bytes);
    buffer.mReserved = bytes;
    return buffer.mpWrite;
}
// The record of e0 (a texture resource) and e1-e3, reused from the current
// block when an equal one is there; 0 when none could be had. It becomes
// the context's current record index.
u32 primitiveSelectRecord(cPrim& prim, const void* e0, const void* e1 = nullptr, const void* e2 = nullptr,
                          const void* e3 = nullptr);
// A state word from the default one with a vertex type, blend mode, the
// context's current record and the high-half feature flags.
u64 primitiveStateWord(const cPrim& prim, u32 type, u32 blend, u32 flags);
// Stores the tag of the committed vertices: 0, or 12 when it is not stored
// (the list is full, or the copy it needs cannot be had). Its parameter
// block is the copy of P0..P9 in the bound draw context's command memory
// when the state word asks for one.
u32 primitiveAddTagFolding(cPrim& prim, u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount,
                           u32 indexCount);
// Inline: every quad of a frame tags here, and only a change of the
// parameters or constant slots needs the out-of-line copy.
inline u32 primitiveAddTag(cPrim& prim, u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount,
                           u32 indexCount = 0) {
    const bool wantsParams = (u32(stateWord >> 32) & nPrim::PARAM_FLAGS) != 0;
    if (prim.mSlotsChanged || (wantsParams && prim.mParamsChanged)) {
        return primitiveAddTagFolding(prim, stateWord, sortKey, vertices, vertexCount, indexCount);
    }
    const void* const* params = wantsParams ? prim.mpParamCopy : nullptr;
    const nPrim::TagEntry entry{stateWord, sortKey, 0, prim.mpBuffer, params, vertices, nullptr, vertexCount, indexCount};
    return primitiveTagListAdd(*prim.mpTagList, entry);
}

// primitiveBufferAlloc and commit for a walk that writes many quads in a
// row: the write cursor and the end of the chunk's room are held here and
// the buffer's cursor and committed count stored back when the run ends or
// the chunk is refilled, for the same reason as cPrimTagRun's. Nothing else
// may write the context's vertices while a run is open.
class cPrimBufferRun {
public:
    explicit cPrimBufferRun(cPrimBuffer& buffer) : mBuffer(buffer) { load(); }
    cPrimBufferRun(const cPrimBufferRun&) = delete;
    cPrimBufferRun& operator=(const cPrimBufferRun&) = delete;
    ~cPrimBufferRun() { store(); }

    // A write pointer with room for `bytes`, or null; commit(bytes) keeps them.
    u8* alloc(u32 bytes) {
        if (hasRoom(bytes)) [[likely]]
            return mpWrite;
        store();
        u8* out = primitiveBufferRefill(mBuffer, bytes);
        mBuffer.mReserved = 0;
        load();
        return out;
    }
    void commit(u32 bytes) { mpWrite += bytes; }
    // alloc() without the refill, for a loop that keeps calls out: whether
    // the chunk has room for `bytes` at the cursor, which alloc() would
    // then give (null when there is no chunk).
    bool hasRoom(u32 bytes) const { return address(mpWrite) + bytes <= mEnd; }
    // How many pieces of `bytes` (not 0) the chunk has room for at the
    // cursor (none without a chunk).
    u32 roomFor(u32 bytes) const {
        if (mpWrite == nullptr || mEnd <= address(mpWrite)) return 0;
        return u32(std::min<u64>((mEnd - address(mpWrite)) / bytes, UINT32_MAX));
    }
    u8* cursor() const { return mpWrite; }

private:
    static u64 address(const u8* p) { return u64(reinterpret_cast<uintptr_t>(p)); }
    // The end as a number: the room past a cursor that is null (no chunk)
    // is counted all the same.
    void load() {
        mpWrite = mBuffer.mpWrite;
        const u32 committed = mBuffer.mCommitted;
        mEnd = address(mpWrite) + (mBuffer.mCapacity > committed ? mBuffer.mCapacity - committed : 0);
    }
    // The buffer's cursor is the one loaded until the store: the bytes
    // written are counted from it, and a loop of writes keeps nothing but
    // its own cursor and end.
    void store() const {
        mBuffer.mCommitted += u32(mpWrite - mBuffer.mpWrite);
        mBuffer.mpWrite = mpWrite;
    }

    cPrimBuffer& mBuffer;
    u8* mpWrite = nullptr;
    u64 mEnd = 0;
};

// primitiveAddTag for a walk that tags many quads in a row: the tag list's
// cursors and counts are held here and stored back when the run ends (or
// around an out-of-line parameter copy), so the vertex words the walk
// writes between tags do not make each tag reload and store them again.
// Nothing else may add tags to the context while a run is open.
class cPrimTagRun {
public:
    explicit cPrimTagRun(cPrim& prim) : mPrim(prim) { load(); }
    cPrimTagRun(const cPrimTagRun&) = delete;
    cPrimTagRun& operator=(const cPrimTagRun&) = delete;
    ~cPrimTagRun() { store(); }

    u32 add(u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount, u32 indexCount = 0) {
        if (!plainFor(stateWord)) {
            store();
            const u32 result = primitiveAddTagFolding(mPrim, stateWord, sortKey, vertices, vertexCount, indexCount);
            load();
            return result;
        }
        return addPlain(stateWord, sortKey, vertices, vertexCount, indexCount);
    }
    // Whether no add() of a run on `prim` can need the out-of-line copy:
    // neither the constant slots nor the parameters changed since the last
    // tag. Adds change neither, so a walk may ask once and then use addPlain.
    static bool plain(const cPrim& prim) { return !prim.mSlotsChanged && !prim.mParamsChanged; }
    // Whether add() of a tag with `stateWord` would go without the copy,
    // as addPlain does.
    bool plainFor(u64 stateWord) const {
        const bool wantsParams = (u32(stateWord >> 32) & nPrim::PARAM_FLAGS) != 0;
        return !mPrim.mSlotsChanged && !(wantsParams && mPrim.mParamsChanged);
    }
    // add() while plain(mPrim): the same entry and sort item, with no check
    // for the out-of-line copy.
    u32 addPlain(u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount, u32 indexCount = 0) {
        if (mpEntry == mpEntryEnd) [[unlikely]]
            return nPrim::RESULT_LIST_FULL;
        addPlainInRoom(stateWord, sortKey, vertices, vertexCount, indexCount);
        return nPrim::RESULT_OK;
    }
    // The tags the list has room for.
    u32 room() const { return u32(mpEntryEnd - mpEntry); }
    // addPlain while room() is not 0: a walk that counts the room down
    // tests it once a quad with its other limits.
    void addPlainInRoom(u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount, u32 indexCount = 0) {
        // The flags tested in place: one test of the word, no shift.
        const bool wantsParams = (stateWord & u64(nPrim::PARAM_FLAGS) << 32) != 0;
        primitiveTagStore(mpEntry, mpItem,
                          {stateWord, sortKey, 0, mpBuffer, wantsParams ? mpParamCopy : nullptr, vertices, nullptr,
                           vertexCount, indexCount});
    }

private:
    // The room is held as the entry cursor's end: a tag then only moves the
    // two cursors. The list's cursor, total and level stay as loaded until
    // the store, which counts the entries added from them, so a loop of
    // tags keeps nothing but its cursors and end. The buffer and the
    // parameter copy every plain tag takes are held too: only the
    // out-of-line copy changes them, and a load follows it.
    void load() {
        mpBuffer = mPrim.mpBuffer;
        mpParamCopy = mPrim.mpParamCopy;
        const cPrimTagList& list = *mPrim.mpTagList;
        mpEntry = list.mpEntryCursor;
        mpItem = list.mpItemCursor;
        const u32 room = list.mDepth > 0 && list.mTotal < list.mTagSize ? list.mTagSize - list.mTotal : 0;
        mpEntryEnd = mpEntry + room;
    }
    void store() {
        cPrimTagList& list = *mPrim.mpTagList;
        const u32 added = u32(mpEntry - list.mpEntryCursor);
        list.mpEntryCursor = mpEntry;
        list.mpItemCursor = mpItem;
        list.mTotal += added;
        if (list.mDepth > 0) list.mLevels[list.mDepth - 1].mCount += added;
    }

    cPrim& mPrim;
    nPrim::TagEntry* mpEntry = nullptr;
    nPrim::TagEntry* mpEntryEnd = nullptr;
    nPrim::TagItem* mpItem = nullptr;
    cPrimBuffer* mpBuffer = nullptr;
    const void* const* mpParamCopy = nullptr;
};
