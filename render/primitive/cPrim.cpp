#include "render/primitive/cPrim.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/primitive/PrimVertex.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(cPrim, cPrimObj, 0);

using nPrim::TagEntry;
using nPrim::TagItem;
using nPrim::TexRecord;

cPrim* cPrim::create() {
    cPrim* prim = kxNew<cPrim>();
    if (prim == nullptr) return nullptr;
    prim->mpBuffer = kxNew<cPrimBuffer>();
    prim->mpTagList = kxNew<cPrimTagList>();
    if (prim->mpBuffer == nullptr || prim->mpTagList == nullptr) {
        kxDelete(prim);
        return nullptr;
    }
    prim->reset();
    return prim;
}

cPrim::~cPrim() {
    kxDelete(mpBuffer);
    kxDelete(mpTagList);
}

void cPrim::buildPropertyList(KxPropertyList& list) {
    if (mpTagList != nullptr) mpTagList->buildPropertyList(list);
    if (mpBuffer != nullptr) mpBuffer->buildPropertyList(list);
}

void cPrim::reset() {
    if (mpBuffer != nullptr) mpBuffer->reset();
    std::fill(std::begin(mpParams), std::end(mpParams), nullptr);
    mpParamCopy = nullptr;
    mParamsChanged = false;
    mRecordBlock.reset();
    mRecordIndex = 0;
    mFlipBits = 0;
    mStaging = TexRecord{};
    mDepth = 0;
    mLevels[0] = Level{};
    std::fill(std::begin(mpConstantSlots), std::end(mpConstantSlots), nullptr);
    mSlotsChanged = false;
    mpExtraConstants = mpLightRecord = nullptr;
    mRecordsAttached = false;
}

u32 cPrim::pushTag(u8 tag) {
    if (mDepth + 1 >= LEVEL_NUM || mpTagList->push() != nPrim::RESULT_OK) return nPrim::RESULT_STACK_FULL;
    mLevels[++mDepth] = Level{tag, nullptr, nullptr};
    return nPrim::RESULT_OK;
}

u32 cPrim::popTag() {
    if (mDepth == 0) return nPrim::RESULT_STACK_EMPTY;
    mpTagList->pop();
    --mDepth;
    return nPrim::RESULT_OK;
}

void cPrim::setDrawContext(cDraw& draw) {
    mLevels[mDepth].mpDraw = &draw;
    mpModel = nullptr;
    std::memcpy(mView, draw.getViewMatrix(), sizeof(mView));
    for (u32 row = 0; row < 4; ++row) mDepthPlane[row] = -mView[row * 4 + 2];
}

void cPrim::sortTags(TagItem* scratch) { primitiveSortItems(currentItems(), currentCount(), scratch); }

// ---- Vertex memory ----

u8* primitiveBufferRefill(cPrimBuffer& buffer, u32 bytes) {
    buffer.mReserved = 0;
    primitiveAllocVertices(buffer, nPrim::VERTEX_CHUNK);
    if (buffer.mCapacity < bytes) return nullptr;
    buffer.mReserved = bytes;
    return buffer.mpWrite;
}

// ---- Texture records ----

namespace {

// The index of the candidate appended to `block`, or 0 when it has no room
// or the index would be one the state word's 10 bits cannot hold.
u32 appendRecord(cPrimTexHandle& block, const TexRecord& candidate) {
    if (block.mCount >= block.mCapacity) return 0;
    const u32 index = block.mBaseIndex + block.mCount;
    if (index >= nPrim::RECORD_INDEX_LIMIT) return 0;
    block.mpRecords[block.mCount++] = candidate;
    return index;
}

}  // namespace

u32 primitiveSelectRecord(cPrim& prim, const void* e0, const void* e1, const void* e2, const void* e3) {
    u64 flags = nPrim::RECORD_E0_RESOURCE;
    if (e1 != nullptr) flags |= nPrim::RECORD_E1;
    if (e2 != nullptr) flags |= nPrim::RECORD_E2;
    if (e3 != nullptr) flags |= nPrim::RECORD_E3;
    prim.mStaging = TexRecord{flags, {e0, e1, e2, e3}};
    cPrimTexHandle& block = prim.mRecordBlock;
    u32 result = 0;
    for (u32 k = 0; k < block.mCount && result == 0; ++k) {
        if (block.mpRecords[k] == prim.mStaging) result = block.mBaseIndex + k;
    }
    if (result == 0 && block.mCount < block.mCapacity) {
        result = appendRecord(block, prim.mStaging);
    } else if (result == 0) {
        primitiveAllocBatch(block);
        result = appendRecord(block, prim.mStaging);
    }
    prim.mRecordIndex = result;
    return result;
}

// ---- Tags ----

u64 primitiveStateWord(const cPrim& prim, u32 type, u32 blend, u32 flags) {
    const u64 low = (nPrim::defaultStateWord() & 0xFFFFFFFFull &
                     ~(nPrim::STATE_TYPE_MASK | nPrim::STATE_BLEND_MASK << nPrim::STATE_BLEND_SHIFT |
                       nPrim::STATE_RECORD_MASK << nPrim::STATE_RECORD_SHIFT)) |
                    (type & nPrim::STATE_TYPE_MASK) | (blend & nPrim::STATE_BLEND_MASK) << nPrim::STATE_BLEND_SHIFT |
                    (prim.mRecordIndex & nPrim::STATE_RECORD_MASK) << nPrim::STATE_RECORD_SHIFT;
    return low | u64(flags) << 32;
}

namespace {

// The blocks a producer hung on the constant slots since the last tag: the
// texture parameters and the point light are the records the renderer
// binds as P2 and P4, so they become those parameters, each taken once. The
// tessellation slots have no stage that reads them and stay where they are.
void foldConstantSlots(cPrim& prim) {
    if (!prim.mSlotsChanged) return;
    static constexpr u32 kPrimSlotParams[][2] = {{cPrim::SLOT_TEXTURE_PARAMS, 2}, {cPrim::SLOT_POINT_LIGHT, 4}};
    for (const auto& fold : kPrimSlotParams) {
        const void*& slot = prim.mpConstantSlots[fold[0]];
        if (slot == nullptr) continue;
        prim.mpParams[fold[1]] = slot;
        slot = nullptr;
        prim.mParamsChanged = true;
    }
    prim.mSlotsChanged = false;
}

// The copy of P0..P9 for a tag that needs one: a new copy after a change,
// else the last one. Null for a tag that needs none; false when the copy
// could not be had (no command memory), the flag then staying set.
bool parameterBlock(cPrim& prim, u64 stateWord, const void* const*& block) {
    foldConstantSlots(prim);
    block = nullptr;
    if ((u32(stateWord >> 32) & nPrim::PARAM_FLAGS) == 0) return true;
    block = prim.mpParamCopy;
    if (!prim.mParamsChanged) return true;
    cDraw* draw = prim.currentDraw();
    void* copy = draw != nullptr ? draw->allocCommand(sizeof(prim.mpParams)) : nullptr;
    if (copy == nullptr) return false;
    std::memcpy(copy, prim.mpParams, sizeof(prim.mpParams));
    prim.mpParamCopy = static_cast<const void* const*>(copy);
    prim.mParamsChanged = false;
    block = prim.mpParamCopy;
    return true;
}

}  // namespace

u32 primitiveAddTagFolding(cPrim& prim, u64 stateWord, u32 sortKey, const void* vertices, u32 vertexCount,
                           u32 indexCount) {
    // An entry drawn without the parameters it asks for would bind stale or
    // missing records, so without memory for the copy it is dropped.
    const void* const* params = nullptr;
    if (!parameterBlock(prim, stateWord, params)) return nPrim::RESULT_LIST_FULL;
    const TagEntry entry{stateWord, sortKey, 0, prim.mpBuffer, params, vertices, nullptr, vertexCount, indexCount};
    return primitiveTagListAdd(*prim.mpTagList, entry);
}
