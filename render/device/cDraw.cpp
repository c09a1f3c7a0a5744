// The draw-command context: memory pages, the frame start, the parameter
// slots with their state log, the state stack, targets, viewports, opacity,
// priorities and branches.
#include "render/device/cDraw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

KX_DEFINE_CLASS(cDraw, KxObject, 0);

namespace {

using namespace nDraw;

constexpr u32 roundUp(u32 value, u32 unit) { return (value + unit - 1) / unit * unit; }

// `size` bytes of the command page, a new page first when this one lacks
// them; left as the page holds them.
template <class NewPage>
void* takeCommandMemory(u8*& cursor, const u8* const& end, u32 size, NewPage&& newPage) {
    if (cursor == nullptr || u64(end - cursor) < size) {
        if (!newPage()) return nullptr;
    }
    void* record = cursor;
    cursor += size;
    return record;
}

// Slots whose defaults follow the colour target: slot, alternate.
constexpr u32 kTargetDefaults[8][2] = {{402, 445}, {408, 446}, {432, 445}, {514, 445},
                                       {513, 446}, {527, 445}, {526, 446}, {400, 401}};

constexpr u32 kEncodingNone = 13;

u32 viewEncoding(const RenderTargetView* view) { return view != nullptr ? (view->mFlags >> 20) & 0xF : kEncodingNone; }

void stampView(Resource* view) {
    if (view != nullptr) view->stamp();
}

}  // namespace

cDraw::cDraw() : mpStore(std::make_unique<Store>()) {
    std::memset(static_cast<void*>(mpStore.get()), 0, sizeof(Store));
    // Until a frame sets one, every pass is drawn.
    mState.mPassMask = 0xFFFF;
    mState.mPassIndex = 255;
}

cDraw::~cDraw() = default;

void cDraw::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTagNum", KX_PROP_TYPE_U32, &mTagNum));
    list.add(KxProperty::field(this, "mMaxTag", KX_PROP_TYPE_U32, &mMaxTag));
    list.add(KxProperty::field(this, "mBranchNum", KX_PROP_TYPE_U32, &mBranchNum));
}

// ---- Memory pages ----

// A page of `size` rounded up to `unit` from `take`; empty when frame memory
// cannot supply it.
template <class Take>
static bool takePage(u8*& cursor, u8*& end, u32 size, u32 unit, Take take) {
    const u32 rounded = roundUp(std::max(size, 1u), unit);
    sRender* render = sRender::getInstance();
    u8* page = render != nullptr ? static_cast<u8*>(take(*render, rounded)) : nullptr;
    cursor = page;
    end = page != nullptr ? page + rounded : nullptr;
    return page != nullptr;
}

bool cDraw::newCommandPage(u32 size) {
    return takePage(mpCommandCursor, mpCommandEnd, size, COMMAND_PAGE,
                    [](sRender& render, u32 bytes) { return render.allocCommandMemory(bytes); });
}

bool cDraw::newVertexPage(u32 size) {
    mRing.mStrides[0] = 0;
    return takePage(mpVertexCursor, mpVertexEnd, size, VERTEX_PAGE,
                    [](sRender& render, u32 bytes) { return render.allocVertexMemory(bytes); });
}

void* cDraw::allocCommand(u32 bytes) {
    const u32 size = roundUp(bytes, 16);
    void* record = takeCommandMemory(mpCommandCursor, mpCommandEnd, size, [&] { return newCommandPage(size); });
    if (record != nullptr) std::memset(record, 0, size);
    return record;
}

// ---- Frame start ----

void cDraw::resetFrame() {
    sShader2* shader = sShader2::getInstance();
    sRender* render = sRender::getInstance();
    mSlotNum = shader != nullptr ? std::min(shader->getObjectNum(), SLOT_NUM) : 0;
    mpParameterIndex = shader != nullptr ? shader->getObjectIndex() : nullptr;
    mpDefaults = shader != nullptr ? shader->getDefaultSlots() : nullptr;
    mpDescriptors = nullptr;
    mpCommandCursor = mpCommandEnd = nullptr;
    mpVertexCursor = mpVertexEnd = nullptr;
    mpIndexCursor = mpIndexEnd = nullptr;
    mRing = VertexBinding{};
    if (render != nullptr) {
        const u32 ring = render->getFrameCount() % sRender::RING_SLOTS;
        mpVertexBase = static_cast<u8*>(render->getMappedVertices());
        mpIndexBase = static_cast<u16*>(render->getMappedIndices());
        mRing.mpStreams[0] = render->getVertexRing(ring);
        mRing.mpIndices = render->getIndexRing(ring);
    } else {
        mpVertexBase = nullptr;
        mpIndexBase = nullptr;
    }
    mVertexCount = 0;
    mpRingRecord = nullptr;
    mTagNum = 0;
    mDepth = 0;
    mKeeper = -1;
    mBranchNum = 0;
    mThreadIndex = 0;
    mSortedNum = 0;
    mLogNum = 0;
    mRecordFlags = 0;
    mpMaterial = nullptr;
}

void cDraw::beginFrame(SortItem* items, u32 count) {
    resetFrame();
    mpItems = items;
    mClears.clear();
    mCapacity = mMaxTag = items != nullptr ? count / 2 : 0;
    mpSortArea = items != nullptr ? items + count / 2 : nullptr;
    mTagNum = 0;
    mState = FixedDrawState{};
    Slot* slots = mpStore->mSlots;
    if (mpDefaults != nullptr) {
        std::memcpy(static_cast<void*>(slots), mpDefaults, sizeof(Slot) * SLOT_NUM);
    } else {
        std::memset(static_cast<void*>(slots), 0, sizeof(Slot) * SLOT_NUM);
    }
    mState.mPriorityWord = 25;
    mState.mSceneWord = 12;
    mState.mPassMask = 1;
    mState.mPassIndex = 255;
    mState.mOpacity = 1.0f;
    std::fill(mState.mFixed.mBlendFactor, mState.mFixed.mBlendFactor + 4, u8(255));
    mState.mFixed.mRasterWord = RASTER_REWRITE;
    mState.mTargets.mFlags = TARGET_CHANGED;
    mState.mContextFlags = CTX_SELECT_OCCLUDERS | CTX_EXTRA_PASSES;
    mState.mDrawState = DS_REBIND | DS_RESOLVE;
    mState.mCallerChanged = 1;
    mState.mOutputEncoding = kEncodingNone;
}

// ---- Parameter slots ----

u32 cDraw::identityOf(u32 slot) const {
    slot &= 0xFFF;
    if (mpParameterIndex == nullptr || slot >= mSlotNum) return slot;
    return slot | mpParameterIndex[slot].getHash() << 12;
}

bool cDraw::logChange(u32 target, const Slot& saved) {
    if ((mRecordFlags & REC_LOGGING) == 0) return true;
    if (mLogNum >= STATE_LOG_MAX) {
        noteLimit();
        return false;
    }
    mpStore->mLog[mLogNum++] = LogEntry{target, 0, saved};
    return true;
}

void cDraw::setSlot(u32 slot, const void* value, u32 word) {
    Slot& target = mpStore->mSlots[slot & 0xFFF];
    if (target.mpValue == value && target.mWord == word) return;
    if (!logChange(slot & 0xFFF, target)) return;
    keepSlot(slot);
    const bool identityChanged = target.mWord != word;
    target.mpValue = value;
    target.mWord = word;
    mState.mDrawState |= DS_REBIND | (identityChanged ? DS_RESOLVE : 0);
}

void cDraw::bindDefault(u32 slot, u32 source) {
    source &= 0xFFF;
    const void* value = mpDefaults != nullptr ? mpDefaults[source].mpValue : nullptr;
    setSlot(slot, value, identityOf(source) ^ (identityOf(slot) & ~0xFFFu));
}

void cDraw::bindObject(u32 slot, Resource* object) {
    if (object == nullptr) {
        setSlot(slot, nullptr, identityOf(slot) & ~0xFFFu);
        return;
    }
    object->stamp();
    const Texture* texture = object->isKindOf(&Texture::DTI) ? static_cast<const Texture*>(object) : nullptr;
    const u32 word = texture != nullptr ? texture->getDecodeMode() : object->mCRC;
    setSlot(slot, object, word | (identityOf(slot) & ~0xFFFu));
}

void cDraw::setConstants(u32 slot, const void* words, u32 count, bool fromDefaults) {
    // A block the words fill whole needs no seed.
    const nShader::ConstantBuffer* descriptor = blockDescriptor(slot);
    const bool whole = count >= (descriptor != nullptr ? descriptor->mSize : 0);
    f32* block = whole ? allocBlock(descriptor, count) : newBlock(slot, count, fromDefaults);
    if (block == nullptr) return;
    std::memcpy(block, words, 4 * count);
    pointSlotAt(slot, block);
}

f32* cDraw::writeConstants(u32 slot, u32 count) { return setConstantBuffer(slot, false, count); }

void cDraw::resetSlot(u32 slot) {
    if (mpDefaults == nullptr) return;
    Slot& target = mpStore->mSlots[slot & 0xFFF];
    const Slot& entry = mpDefaults[slot & 0xFFF];
    if (std::memcmp(&target, &entry, sizeof(Slot)) == 0) return;
    keepSlot(slot);
    const bool identityChanged = target.mWord != entry.mWord;
    target = entry;
    mState.mDrawState |= DS_REBIND | (identityChanged ? DS_RESOLVE : 0);
}

void cDraw::setStreamLayout(u32 stream, u32 identity) {
    u32& layout = mState.mLayouts[stream & 3];
    if (layout == identity) return;
    Slot saved{nullptr, 0, layout};
    if (!logChange(0x80000000u | (stream & 3), saved)) return;
    layout = identity;
    mState.mDrawState |= DS_REBIND | DS_RESOLVE;
}

const nShader::ConstantBuffer* cDraw::blockDescriptor(u32 slot) const {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(slot & 0xFFF) : nullptr;
    return object != nullptr && object->getKind() == nShader::KIND_CONSTANT_BUFFER
               ? static_cast<const nShader::ConstantBuffer*>(object)
               : nullptr;
}

f32* cDraw::allocBlock(const nShader::ConstantBuffer* descriptor, u32 words) {
    const u32 described = descriptor != nullptr ? descriptor->mSize : 0;
    // The larger of the described size and the words written, so fixed
    // word positions never run past a small descriptor.
    return static_cast<f32*>(allocCommand(4 * std::max({described, words, 4u})));
}

f32* cDraw::setZeroedConstantBuffer(u32 slot, u32 words) {
    const nShader::ConstantBuffer* descriptor = blockDescriptor(slot);
    const u32 described = descriptor != nullptr ? descriptor->mSize : 0;
    const u32 size = roundUp(4 * std::max({described, words, 4u}), 16);
    auto* block = static_cast<f32*>(
        takeCommandMemory(mpCommandCursor, mpCommandEnd, size, [&] { return newCommandPage(size); }));
    if (block == nullptr) return nullptr;
    std::memset(block, 0, 4 * size_t(words));
    pointSlotAt(slot, block);
    return block;
}

f32* cDraw::newBlock(u32 slot, u32 words, bool fromDefaults) {
    const nShader::ConstantBuffer* descriptor = blockDescriptor(slot);
    const u32 described = descriptor != nullptr ? descriptor->mSize : 0;
    const u32 size = std::max(described, words);
    f32* block = allocBlock(descriptor, words);
    if (block == nullptr) return nullptr;
    const void* defaults = descriptor != nullptr ? descriptor->mpDefault : nullptr;
    const void* source = fromDefaults || getSlot(slot).mpValue == nullptr ? defaults : getSlot(slot).mpValue;
    // A block this context wrote for the slot has the same size as this one;
    // the defaults have the described size.
    const u32 copied = source == defaults ? described : size;
    if (source != nullptr && copied != 0) std::memcpy(block, source, 4 * copied);
    return block;
}

void cDraw::pointSlotAt(u32 slot, const void* block) { setSlot(slot, block, getSlot(slot).mWord); }

// ---- State stack ----

bool cDraw::pushState(bool full) {
    if (mDepth >= STACK_DEPTH) {
        noteLimit();
        return false;
    }
    Level& level = mpStore->mLevels[mDepth];
    level.mState = mState;
    if (full) {
        std::memset(level.mKept, 0, sizeof(level.mKept));
        level.mOuterKeeper = mKeeper;
        mKeeper = s32(mDepth);
    } else {
        for (u32 slot : CAMERA_SLOTS) level.mSlots[slot] = mpStore->mSlots[slot];
    }
    ++mDepth;
    return true;
}

bool cDraw::popState(bool /*full*/) {
    if (mDepth == 0) {
        noteLimit();
        return false;
    }
    const Level& level = mpStore->mLevels[--mDepth];
    // The occluder set belongs to the camera last set, not to the level.
    const u32 occluders = mState.mContextFlags & CTX_OCCLUDER_SET;
    mState = level.mState;
    mState.mContextFlags = (mState.mContextFlags & ~CTX_OCCLUDER_SET) | occluders;
    // A level pushed full gives back every slot changed under it.
    if (s32(mDepth) == mKeeper) {
        restoreKeptSlots(level);
    } else {
        // Each slot given back holds its value of the push; a full level
        // below that has not kept it saw it unchanged, so it needs no copy.
        for (u32 slot : CAMERA_SLOTS) mpStore->mSlots[slot] = level.mSlots[slot];
        mState.mDrawState |= DS_REBIND;
    }
    return true;
}

void cDraw::restoreKeptSlots(const Level& level) {
    mKeeper = level.mOuterKeeper;
    for (u32 w = 0; w < SLOT_NUM / 64; ++w) {
        for (u64 bits = level.mKept[w]; bits != 0; bits &= bits - 1) {
            const u32 slot = w * 64 + u32(std::countr_zero(bits));
            mpStore->mSlots[slot] = level.mSlots[slot];
        }
    }
}

// ---- Targets ----

void cDraw::setRenderTarget(RenderTargetView* colour, DepthStencilView* depth, u32 flags) {
    const RenderTargetState& targets = mState.mTargets;
    if (targets.mpColour[0] == colour && targets.mpDepth == depth && targets.getColourCount() == 1 &&
        ((targets.mFlags >> 4) & 0xFFF) == (flags & 0xFFF)) {
        return;
    }
    bindTargets(1, &colour, depth, flags);
}

void cDraw::setRenderTargets(u32 count, RenderTargetView* const* colours, DepthStencilView* depth, u32 flags) {
    if (count > 4) {
        noteLimit();
        count = 4;
    }
    RenderTargetView* none = nullptr;
    if (count == 0 || colours == nullptr) {
        bindTargets(1, &none, depth, flags);
        return;
    }
    bindTargets(count, colours, depth, flags);
}

void cDraw::bindTargets(u32 count, RenderTargetView* const* colours, DepthStencilView* depth, u32 flags) {
    RenderTargetState& targets = mState.mTargets;
    if (depth != nullptr && (flags & TARGET_MAIN_PAIR) != 0) {
        mState.mpMainColour = colours[0];
        mState.mpMainDepth = depth;
    }
    const RenderTargetView* oldColour = targets.mpColour[0];
    const u32 oldWidth = targets.mWidth;
    const u32 oldHeight = targets.mHeight;
    u32 encoding = 0;
    for (u32 i = 0; i < 4; ++i) {
        targets.mpColour[i] = i < count ? colours[i] : nullptr;
        if (i < count) encoding |= viewEncoding(colours[i]) << (4 * i);
        stampView(targets.mpColour[i]);
    }
    targets.mpDepth = depth;
    stampView(depth);
    targets.mFlags = (count & 7) | TARGET_CHANGED | (flags & 0xFFF) << 4;
    if (encoding != mState.mOutputEncoding) {
        mState.mOutputEncoding = encoding;
        mState.mDrawState |= DS_REBIND | DS_RESOLVE;
    }
    if (colours[0] != oldColour) applyTargetDefaults(colours[0]);
    u32 width = 1;
    u32 height = 1;
    if (colours[0] != nullptr) {
        width = colours[0]->getWidth();
        height = colours[0]->getHeight();
    } else if (depth != nullptr) {
        width = depth->getWidth();
        height = depth->getHeight() & 0x7FFF;
    }
    targets.mWidth = u16(width);
    targets.mHeight = u16(height);
    const bool sameSize = width == oldWidth && height == oldHeight;
    writeScreenConstants(!sameSize, sameSize);
}

void cDraw::applyTargetDefaults(const RenderTargetView* colour) {
    const bool alternate = colour != nullptr && (colour->mFlags >> 31) != 0;
    for (const auto& pair : kTargetDefaults) bindDefault(pair[0], alternate ? pair[1] : pair[0]);
}

cDraw::Rect cDraw::currentViewport() const {
    const RenderTargetState& targets = mState.mTargets;
    const s32* rect = (targets.mFlags & RenderTargetState::FLAG_HALF_RESOLUTION) != 0 ? targets.mHalfViewport
                                                                                        : targets.mViewports[0];
    return Rect{rect[0], rect[1], rect[2], rect[3]};
}

void cDraw::writeScreenConstants(bool fromDefaults, bool sizeOnly) {
    f32* block = newBlock(SLOT_SCREEN, 10, fromDefaults);
    if (block == nullptr) return;
    const f32 width = f32(mState.mTargets.mWidth);
    const f32 height = f32(mState.mTargets.mHeight);
    block[4] = width;
    block[5] = height;
    block[6] = width != 0 ? 1.0f / width : 0.0f;
    block[7] = height != 0 ? 1.0f / height : 0.0f;
    if (!sizeOnly && width != 0 && height != 0) {
        const Rect r = currentViewport();
        const f32 spanX = f32(r.mRight - r.mLeft);
        const f32 spanY = f32(r.mBottom - r.mTop);
        const f32 hw = spanX / width / 2;
        const f32 hh = spanY / height / 2;
        block[0] = hw != 0 ? f32(r.mLeft) / width / hw + 1 : 1.0f;
        block[1] = hh != 0 ? -1 - f32(r.mTop) / height / hh : -1.0f;
        block[2] = hw;
        block[3] = -hh;
        block[8] = spanX != 0 ? 1.0f / spanX : 0.0f;
        block[9] = spanY != 0 ? 1.0f / spanY : 0.0f;
    }
    pointSlotAt(SLOT_SCREEN, block);
}

void cDraw::setSceneTarget(u32 index, bool force) {
    index &= 31;
    if (!force && index == getSceneTargetIndex()) return;
    mState.mSceneWord = (mState.mSceneWord & ~31u) | index;
    const Scene* scene = mState.mpScene;
    if (scene == nullptr) return;
    if (index >= Scene::TARGET_NUM) {
        noteLimit();
        return;
    }
    RenderTargetView* colours[4] = {};
    u32 count = 0;
    while (count < 4 && scene->mColorTargets[index][count] != nullptr) {
        colours[count] = scene->mColorTargets[index][count]->getRenderTargetView(0);
        ++count;
    }
    DepthStencilView* depth =
        scene->mDepthTargets[index] != nullptr ? scene->mDepthTargets[index]->getDepthStencilView(0) : nullptr;
    if (count == 0 && depth == nullptr) return;
    const u32 sceneFlags = scene->mSceneFlags;
    u32 flags = 0;
    if (index == 12 || index == 13) flags = (sceneFlags & 0x10000) != 0 ? 65 : 1;
    if (index == 17 && getSceneSettings().mDepthPrepassMode != 0) flags |= TARGET_EXTRA_LIGHT;
    if ((index == 8 || index == 9) && (sceneFlags & 0x6000) == 0x6000 && getSceneSettings().mStencilMarkMode != 2) {
        flags |= TARGET_HALF;
    }
    if (index == 19 && (sceneFlags & 0x20) != 0) flags |= TARGET_HALF;
    if (count >= 2) {
        setRenderTargets(count, colours, depth, flags);
    } else {
        setRenderTarget(colours[0], depth, flags);
    }
}

// ---- Viewports and opacity ----

void cDraw::setViewport(const Rect& rect) {
    RenderTargetState& targets = mState.mTargets;
    s32* first = targets.mViewports[0];
    if (first[0] == rect.mLeft && first[1] == rect.mTop && first[2] == rect.mRight && first[3] == rect.mBottom) return;
    const s32 values[4] = {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
    std::memset(targets.mViewports, 0, sizeof(targets.mViewports));
    for (u32 i = 0; i < 4; ++i) {
        first[i] = values[i];
        targets.mHalfViewport[i] = values[i] / 2;
    }
    targets.mViewportCount = 1;
    targets.mFlags |= TARGET_CHANGED;
    if (targets.mWidth != 0 && targets.mHeight != 0) writeScreenConstants(false, false);
}

void cDraw::setViewports(u32 count, const Rect* rects) {
    if (count > 4) {
        noteLimit();
        count = 4;
    }
    if (rects == nullptr || count == 0) return;
    RenderTargetState& targets = mState.mTargets;
    bool same = targets.mViewportCount == count;
    for (u32 i = 0; same && i < count; ++i) {
        const s32* v = targets.mViewports[i];
        same = v[0] == rects[i].mLeft && v[1] == rects[i].mTop && v[2] == rects[i].mRight && v[3] == rects[i].mBottom;
    }
    if (same) return;
    for (u32 i = 0; i < count; ++i) {
        const s32 values[4] = {rects[i].mLeft, rects[i].mTop, rects[i].mRight, rects[i].mBottom};
        std::copy(values, values + 4, targets.mViewports[i]);
    }
    targets.mViewportCount = count;
    targets.mFlags |= TARGET_CHANGED;
}

void cDraw::setOpacity(f32 value) {
    if (value == mState.mOpacity) return;
    f32* block = newBlock(SLOT_OPACITY, 5, false);
    if (block == nullptr) return;
    block[4] = value;
    mState.mOpacity = value;
    pointSlotAt(SLOT_OPACITY, block);
}

// ---- Priorities ----

u32 cDraw::getCurrentKey() const {
    const u32 priority = (mState.mSceneWord >> 5) + (mState.mPriorityWord >> 5);
    return getSceneTargetIndex() << 27 | (priority & 0x7FFFFFF);
}

void cDraw::setPriorityRange(u32 firstIndex, u32 firstPriority, u32 endIndex, u32 endPriority) {
    mState.mRangeOn = 1;
    mState.mRangeFirst = (firstIndex & 31) << 27 | (firstPriority & 0x7FFFFFF);
    mState.mRangeEnd = (endIndex & 31) << 27 | (endPriority & 0x7FFFFFF);
    mState.mContextFlags &= ~CTX_RANGE_SKIPPED;
}

bool cDraw::endPriorityRange() {
    mState.mRangeOn = 0;
    return (mState.mContextFlags & CTX_RANGE_SKIPPED) != 0;
}

bool cDraw::rangeRejects() {
    if (mState.mRangeOn == 0) return false;
    const u32 key = getSceneTargetIndex() << 27 | ((mState.mSceneWord >> 5) & 0x7FFFFFF);
    if (key >= mState.mRangeFirst && key < mState.mRangeEnd) return false;
    mState.mContextFlags |= CTX_RANGE_SKIPPED;
    return true;
}

bool cDraw::addItem(u32 key, const void* command) {
    if (mpItems == nullptr || mTagNum >= mMaxTag) {
        noteLimit();
        return false;
    }
    mpItems[mTagNum++] = SortItem{key, command};
    return true;
}

u32 cDraw::nextCommandWord(u32 kind) { return makeCommandWord(kind, mSerial++, mLogNum); }

// ---- Branches ----

void cDraw::beginBranch(u16 passMask, const char* name) {
    if (mDepth >= STACK_DEPTH) {
        noteLimit();
        ++mDroppedBranches;
        return;
    }
    mpStore->mBranchEntries[mDepth] = BranchEntry{name, mTagNum, mModeFilter};
    mModeFilter = 0;
    pushState(true);
    mState.mPassMask = passMask;
    mState.mpScene = nullptr;
    mState.mpMainColour = nullptr;
    mState.mpMainDepth = nullptr;
}

s32 cDraw::endBranch() {
    if (mDroppedBranches > 0) {
        --mDroppedBranches;
        return -1;
    }
    if (!popState(true)) return -1;
    const BranchEntry entry = mpStore->mBranchEntries[mDepth];
    mModeFilter = entry.mModeFilter;
    if (mBranchNum >= BRANCH_MAX) {
        // The branch's items stay where they are, drawn in the parent.
        noteLimit();
        return -1;
    }
    BranchCommand* command = allocRecord<BranchCommand>();
    if (command == nullptr) return -1;
    const u32 count = mTagNum - entry.mFirst;
    SortItem* moved = mpItems + (mMaxTag - count);
    std::memmove(moved, mpItems + entry.mFirst, sizeof(SortItem) * count);
    mMaxTag -= count;
    mTagNum = entry.mFirst;
    command->mWord = nextCommandWord(kCommandBranch);
    command->mpName = entry.mpName;
    command->mpItems = count != 0 ? moved : nullptr;
    command->mItemCount = count;
    if (!addItem(getCurrentKey(), command)) return -1;
    mpStore->mBranches[mBranchNum] = command;
    return s32(mBranchNum++);
}
